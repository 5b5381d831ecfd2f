#pragma once

#include "Format.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace demo {

// One worksheet's content: its header (row 1) and data rows, each as wide as the header.
struct Sheet {
    std::string title;
    std::vector<std::string> header;
    std::vector<Json> rows;
};

// Fills the rows of a sheet by column key, so that every row has the header's width and order
// whatever order the values come in. Cells left unset are empty (null).
class SheetWriter {
public:
    SheetWriter(std::string title, std::vector<std::string> header);

    // Starts a new row, empty in every column.
    void newRow();
    // Sets a cell of the current row; an unknown key is a fault of the generator (logic_error).
    void set(std::string_view key, Json value);
    Sheet take();

private:
    Sheet sheet_;
    std::unordered_map<std::string_view, std::size_t> index_;
};

} // namespace demo
