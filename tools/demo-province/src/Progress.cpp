/*
 * Counts finished work and turns it into percentages for officers and regencies. Every block and
 * then every household goes into four tallies: its enumerator, its checker, the regency's
 * supervisor and the regency itself. The results keep the order of the province's vectors, so an
 * index there also finds the progress here.
 */
#include "Progress.h"

#include "Format.h"

#include <array>

namespace demo {

namespace {

struct Tally {
    long long blocks = 0, listed = 0;
    long long households = 0, interviewed = 0, examined = 0, cleaned = 0, received = 0, processed = 0;

    void addBlock(const Block &b)
    {
        ++blocks;
        listed += b.listing == Listing::Done;
    }

    void addHousehold(const Household &h)
    {
        ++households;
        // A household without an interview still counts in the total, which lowers the percentage
        // of every stage.
        if (!h.interview)
            return;
        ++interviewed;
        examined += h.interview->examined.has_value();
        cleaned += h.interview->cleaned;
        received += h.interview->sent.has_value();
        processed += h.interview->processed;
    }

    Progress progress() const
    {
        // Each later stage is measured against all households, not the stage before: with 10
        // households, 8 interviewed and 4 examined, examination stands at 40 percent. The values
        // must follow the field order of Progress.
        return {percentOf(listed, blocks),       percentOf(interviewed, households),
                percentOf(examined, households), percentOf(cleaned, households),
                percentOf(received, households), percentOf(processed, households)};
    }
};

} // namespace

ProgressTable measureProgress(const Province &province, const std::vector<Household> &households)
{
    // Sized once and never grown, so the pointers handed out by tallies stay valid.
    std::vector<Tally> officers(province.officers.size());
    std::vector<Tally> regencies(province.regencies.size());
    const auto tallies = [&](const Block &b) {
        const auto supervisor = province.regencies[static_cast<std::size_t>(b.regency)].supervisor;
        return std::array<Tally *, 4>{&officers[static_cast<std::size_t>(b.enumerator)],
                                      &officers[static_cast<std::size_t>(b.checker)],
                                      &officers[static_cast<std::size_t>(supervisor)],
                                      &regencies[static_cast<std::size_t>(b.regency)]};
    };
    for (const Block &b : province.blocks)
        for (Tally *t : tallies(b))
            t->addBlock(b);
    for (const Household &h : households)
        for (Tally *t : tallies(province.blocks[static_cast<std::size_t>(h.block)]))
            t->addHousehold(h);

    ProgressTable table;
    for (const Tally &t : officers)
        table.officers.push_back(t.progress());
    for (const Tally &t : regencies)
        table.regencies.push_back(t.progress());
    return table;
}

} // namespace demo
