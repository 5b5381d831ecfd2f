#pragma once

#include "HttpMessage.h"
#include "Routes.h"
#include "TokenService.h"
#include "Workbook.h"

namespace sheetsemu {

// Serves one authenticated /v4 request against the workbook: the spreadsheet must exist and
// the account must be one of its editors. Writers work on a copy that replaces the spreadsheet
// only when the whole request succeeds; `changed` tells the caller to save.
HttpResponse serveSheetsApi(const HttpRequest &request, const Route &route, const AccessGrant &grant,
                            Workbook &workbook, bool *changed);

} // namespace sheetsemu
