#include "Sheet.h"

#include <stdexcept>

namespace demo {

SheetWriter::SheetWriter(std::string title, std::vector<std::string> header)
    : sheet_{std::move(title), std::move(header), {}}
{
    for (std::size_t i = 0; i < sheet_.header.size(); ++i)
        if (!index_.emplace(sheet_.header[i], i).second)
            throw std::logic_error("sheet " + sheet_.title + ": column " + sheet_.header[i] + " twice");
}

void SheetWriter::newRow()
{
    sheet_.rows.push_back(Json::array());
    sheet_.rows.back().get_ref<Json::array_t &>().resize(sheet_.header.size());
}

void SheetWriter::set(std::string_view key, Json value)
{
    const auto found = index_.find(key);
    if (found == index_.end() || sheet_.rows.empty())
        throw std::logic_error("sheet " + sheet_.title + ": no column " + std::string(key));
    sheet_.rows.back()[found->second] = std::move(value);
}

Sheet SheetWriter::take()
{
    return std::move(sheet_);
}

} // namespace demo
