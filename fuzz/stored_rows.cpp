// The local store's reader of stored rows: the compact form and the older list of header-keyed
// maps. Any bytes either give a table or throw RowTableError (the store then treats the key as
// not cached). A table that is read must be what a JSON tree of the same bytes holds, must read
// the same whether the reader works in place or on a copy, and must survive being stored again.

#include "Checks.h"

#include "data/OnDemand.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

using namespace kawero;

namespace {

std::string textOnly(const Json &cell)
{
    if (!cell.is_string())
        throw RowTableError("not text");
    return cell.get<std::string>();
}

// The table a JSON tree of the bytes gives, or none where the tree reader refuses them.
std::optional<RowTable> fromTree(const std::string &bytes)
{
    const Json tree = Json::parse(bytes, nullptr, false);
    try {
        if (tree.is_array())
            return RowTable::fromJsonList(tree);
        if (!tree.is_object() || tree.size() != 2 || !tree.contains("header") || !tree.contains("rows"))
            return std::nullopt;
        const Json &header = tree["header"];
        const Json &rows = tree["rows"];
        if (!header.is_array() || !rows.is_array())
            return std::nullopt;
        for (const Json &row : rows)
            if (!row.is_array())
                return std::nullopt;
        return fuzz::tableOfTree(header, rows, textOnly);
    } catch (const RowTableError &) {
        return std::nullopt;
    }
}

std::optional<RowTable> read(const std::string &bytes)
{
    try {
        return RowTable::parseStored(bytes);
    } catch (const RowTableError &) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // As the store keeps bytes: with the reader's room past the end, filled with text that would
    // change a number or a word if the reader ever took it for input.
    std::string kept(size + ondemand::kPadding, '9');
    if (size)
        std::memcpy(kept.data(), data, size);
    kept.resize(size);
    // As any other string holds them: no room past the end, so the reader copies.
    const std::string copied(reinterpret_cast<const char *>(data), size);

    const std::optional<RowTable> inPlace = read(kept);
    const std::optional<RowTable> fromCopy = read(copied);
    fuzz::expect(inPlace.has_value() == fromCopy.has_value(), "reading in place and from a copy disagree");
    if (!inPlace)
        return 0;
    fuzz::expect(*inPlace == *fromCopy, "reading in place and from a copy give other tables");
    if (const auto expected = fromTree(copied))
        fuzz::expect(*expected == *inPlace, "the reader and a JSON tree read other tables");
    fuzz::checkKeys(*inPlace);
    fuzz::checkStoredForm(*inPlace);
    return 0;
}
