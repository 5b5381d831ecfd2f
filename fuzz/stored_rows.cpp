// The local store's reader of stored rows: the stored form of a table and the older JSON list of
// header-keyed maps. Any bytes either give a table or throw RowTableError (the store then treats
// the key as not cached). A table that is read must read the same whether it shares the bytes or
// reads a copy, must be what a JSON tree of the same bytes holds (for the older form), and must
// survive being stored again, also when read again beside rows held from before.

#include "Checks.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

using namespace kawero;

namespace {

// The table a JSON tree of the bytes gives, or none where they hold no list of maps of texts.
std::optional<RowTable> fromTree(const std::string &bytes)
{
    const Json tree = Json::parse(bytes, nullptr, false);
    if (!tree.is_array())
        return std::nullopt;
    try {
        return RowTable::fromJsonList(tree);
    } catch (const RowTableError &) {
        return std::nullopt;
    }
}

template <class Bytes>
std::optional<RowTable> read(Bytes bytes)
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
    const std::string copied(reinterpret_cast<const char *>(data), size);
    const std::optional<RowTable> shared = read(std::make_shared<const std::string>(copied));
    const std::optional<RowTable> fromCopy = read(copied);
    fuzz::expect(shared.has_value() == fromCopy.has_value(), "reading shared bytes and a copy disagree");
    if (!shared)
        return 0;
    fuzz::expect(*shared == *fromCopy, "reading shared bytes and a copy give other tables");
    if (size > 0 && data[0] != 0) {
        const auto expected = fromTree(copied);
        fuzz::expect(expected.has_value(), "the reader takes a list that a JSON tree refuses");
        fuzz::expect(*expected == *shared, "the reader and a JSON tree read other tables");
    }
    fuzz::checkKeys(*shared);
    fuzz::checkStoredForm(*shared);
    fuzz::checkSharing(*shared);
    for (int r = 0; r < shared->rowCount(); ++r)
        for (int c = 0; c < shared->columnCount(); ++c)
            fuzz::expect(shared->cell(r, c).data() >= shared->bytes()->data()
                             && shared->cell(r, c).data() + shared->cell(r, c).size()
                                 <= shared->bytes()->data() + shared->bytes()->size(),
                         "a cell reaches outside the stored bytes");
    return 0;
}
