#pragma once

#include "demo/DemoProvince.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using Json = nlohmann::ordered_json;

inline const QDate demoToday(2026, 3, 10);

inline Json makeBook(int households, std::uint64_t seed = 7, const std::string &id = "selora-demo")
{
    demo::Options options;
    options.seed = seed;
    options.households = households;
    options.today = demoToday;
    options.spreadsheetId = id;
    return demo::generateProvince(options);
}

// One worksheet of a generated workbook, its cells read by row (0 = first data row) and column key.
class SheetView {
public:
    SheetView(const Json &book, const std::string &title)
    {
        for (const Json &sheet : book["spreadsheets"]["selora-demo"]["sheets"])
            if (sheet["title"] == title)
                sheet_ = &sheet;
        if (!sheet_)
            throw std::runtime_error("no sheet " + title);
        for (const Json &key : rows()[0])
            header.push_back(key.get<std::string>());
        for (std::size_t i = 0; i < header.size(); ++i)
            column_[header[i]] = i;
    }

    const Json &json() const { return *sheet_; }
    const Json &rows() const { return (*sheet_)["rows"]; }
    std::size_t size() const { return rows().size() - 1; }
    bool has(const std::string &key) const { return column_.count(key) > 0; }

    const Json &cell(std::size_t row, const std::string &key) const
    {
        return rows()[row + 1][column_.at(key)];
    }
    // The cell's text; a cell that is not text is a failure of the workbook.
    std::string text(std::size_t row, const std::string &key) const
    {
        const Json &c = cell(row, key);
        if (!c.is_string())
            throw std::runtime_error(key + " of row " + std::to_string(row + 1) + " is not text: " + c.dump());
        return c.get<std::string>();
    }
    double number(std::size_t row, const std::string &key) const
    {
        const Json &c = cell(row, key);
        if (!c.is_number())
            throw std::runtime_error(key + " of row " + std::to_string(row + 1) + " is not a number: " + c.dump());
        return c.get<double>();
    }

    std::vector<std::string> header;

private:
    const Json *sheet_ = nullptr;
    std::map<std::string, std::size_t> column_;
};
