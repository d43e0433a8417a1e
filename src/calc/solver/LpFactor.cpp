// Refactorisation of the basis into a fresh eta file: unit columns on their own
// rows, a lower- and an upper-triangular part found by singletons, and the bump
// between them ordered by row counts and eliminated with the largest pivot; a
// dependent column gives its place to the logical column of the row left over.
// Also the optional crash starting basis.
#include "LpModel.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// A singleton entry must exceed this in PART1 and PART2 to become a triangular pivot; rows or
// columns whose only entry is smaller are left to the bump, where eliminateBump accepts anything
// above 1e-11.
constexpr double kPivotTolerance = 1e-5;

// One entry of the row-wise index: the local column id and its coefficient.
struct Item {
    int32_t col; // local column id
    double value;
};

// The refactorisation's work vectors, kept from one refactorisation to the next so
// that a run of solves does not allocate them afresh every time.
struct Buffers {
    std::vector<int32_t> at, pos, cidAt, cpos, home, rowStart, fill, count, colCount, total, score, histogram;
    std::vector<TLpColumn*> colOf;
    std::vector<std::unique_ptr<TLpColumn>> moved, owned;
    std::vector<std::pair<int32_t, int32_t>> replaced;
    std::vector<Item> rowItems;
    std::vector<char> placed;
    std::vector<int32_t> order, bumpRowStart, bumpRows;
    std::vector<double> w;
    TLpEtaFile upper, lower;
};
// One set per thread, so refactorisations on different threads never share work vectors; the
// vectors keep their capacity between runs.
thread_local Buffers g_buffers;

// Carries out one refactorisation of m's basis. Its members are references into the thread's
// g_buffers, so two Factors alive at once on one thread would write over each other's work.
class Factor {
public:
    explicit Factor(TLpModel& model) : m(model), rows(model.RowCount) {}

    bool run();

private:
    TLpModel& m;
    // Number of basis positions, 1..rows; index 0 of every position array is unused.
    const int32_t rows;
    double start = 0;
    Buffers& b = g_buffers;

    // Rows keep, in every entry, the position they had when the refactorisation
    // began (their id) until the new order is applied once at the end.
    std::vector<int32_t>& at = b.at;
    // pos is the inverse of at: at[position] is a row id and pos[id] its position, kept in step by
    // swapRows.
    std::vector<int32_t>& pos = b.pos;
    // Basic columns by local id; a logical column that replaces a dependent one gets a new id.
    std::vector<TLpColumn*>& colOf = b.colOf;
    // cidAt[position] is a local column id and cpos[id] its position; swapCols keeps the two
    // inverse.
    std::vector<int32_t>& cidAt = b.cidAt;
    std::vector<int32_t>& cpos = b.cpos;
    // home[id] is the position in m from which the column is fetched in assemble. For a basic
    // column it is its start position; for a replacing logical it is the nonbasic position q.
    std::vector<int32_t>& home = b.home;
    std::vector<std::pair<int32_t, int32_t>>& replaced = b.replaced; // (dependent id, logical id)
    int32_t nonUnit = 0, lowerEnd = 0, bumpEnd = 0; // L: 1..lowerEnd-1, bump: lowerEnd..bumpEnd
    // Number of dependent columns replaced by logical columns; run stores it as m.SingularCount.
    int32_t singular = 0;

    // Row-wise index of the non-unit columns on the non-unit rows.
    std::vector<int32_t>& rowStart = b.rowStart;
    std::vector<Item>& rowItems = b.rowItems;
    // Per row id. In PART1 it holds the entries of unplaced non-unit columns in the row; orderBump
    // refills it with the row's entries in not-yet-ordered bump columns.
    std::vector<int32_t>& count = b.count;
    // Per local column id: its entries in the rows whose positions PART2 has not yet filled.
    std::vector<int32_t>& colCount = b.colCount;
    // Per local column id, set once the column is taken as a triangular pivot.
    std::vector<char>& placed = b.placed;

    std::vector<double>& w = b.w;
    TLpEtaFile& upper = b.upper; // the bump's elimination, positions up to the pivot
    TLpEtaFile& lower = b.lower; // the bump's columns through it, positions from the pivot down

    void trace(const std::string& text)
    {
        if (m.LpTraceEnabled)
            LpTrace(m, text);
    }
    // Changes only the local row order; m's rows stay where they are until LpPermuteRows in
    // assemble.
    void swapRows(int32_t a, int32_t b)
    {
        std::swap(at[size_t(a)], at[size_t(b)]);
        pos[size_t(at[size_t(a)])] = a;
        pos[size_t(at[size_t(b)])] = b;
    }
    void swapCols(int32_t a, int32_t b)
    {
        std::swap(cidAt[size_t(a)], cidAt[size_t(b)]);
        cpos[size_t(cidAt[size_t(a)])] = a;
        cpos[size_t(cidAt[size_t(b)])] = b;
    }
    const TLpColumn& column(int32_t position) const { return *colOf[size_t(cidAt[size_t(position)])]; }
    bool fail();
    void placeBasis(const std::vector<int32_t>& order);
    bool permuteBasis();
    void buildRowIndex();
    void lowerTriangular();
    void upperTriangular();
    void orderBump();
    bool eliminateBump();
    void transformBump(int32_t first);
    void addLocalEta(TLpEtaFile& file, int32_t pivotPosition, int32_t from, int32_t to);
    void copyColumnEta(const TLpColumn& c, int32_t pivotId);
    void assemble();
};

// Abandons the solve through LpAbandon and returns false, so callers can write return fail().
bool Factor::fail()
{
    LpAbandon(m, "Basis factorisation failed");
    return false;
}

// Puts the basic columns at positions 1..rows in the given order of their current positions.
void Factor::placeBasis(const std::vector<int32_t>& order)
{
    // Position p lives at ColumnPtrs[p + 1]. An order already equal to 1, 2, 3, ... needs no move.
    bool identity = true;
    for (size_t k = 0; k < order.size() && identity; ++k)
        identity = order[k] == int32_t(k) + 1;
    if (identity)
        return;
    // Sources and destinations overlap, so all columns are moved out first; moving in place would
    // overwrite columns not yet read. For order {3, 1, 2}, position 1 receives the old column 3,
    // position 2 the old 1 and position 3 the old 2.
    std::vector<std::unique_ptr<TLpColumn>>& moved = b.moved;
    moved.resize(order.size());
    for (size_t k = 0; k < order.size(); ++k)
        moved[k] = std::move(m.ColumnPtrs[size_t(order[k] + 1)]);
    for (size_t k = 0; k < order.size(); ++k) {
        m.ColumnPtrs[k + 2] = std::move(moved[k]);
        // The hash slot is pointed at the new position so a lookup by name finds the moved column.
        m.ColumnHash[size_t(m.col(int32_t(k) + 1).HashSlot)] = int32_t(k) + 1;
    }
    moved.clear();
}

// PERBAS: unit columns to the end of the basis, sorted by their row, one per row;
// a second unit column on a row makes way for the next nonbasic column.
bool Factor::permuteBasis()
{
    trace("PERBAS ");
    // The objective row goes to the last position, where run later reads the objective value from
    // BasicValues[rows].
    const int32_t objective = LpFindRow(m, m.ObjectiveRow);
    if (objective != 0 && objective != rows)
        LpSwapRows(m, objective, rows);
    // next is the nonbasic position brought in for each unit column that must leave; swappedIn
    // only paces the trace dots.
    int32_t next = rows + 2, swappedIn = 0;
    std::vector<int32_t>& order = b.order;
    for (;;) {
        order.clear();
        // Non-unit columns come first in their current order, then the unit columns; nonUnit
        // counts the former.
        for (int32_t p = 1; p <= rows; ++p)
            if (m.col(p).Entries.size() != 1)
                order.push_back(p);
        nonUnit = int32_t(order.size());
        for (int32_t p = 1; p <= rows; ++p)
            if (m.col(p).Entries.size() == 1)
                order.push_back(p);
        // Stable by row, counted rather than compared: no work buffer to allocate.
        {
            std::vector<int32_t>& startOf = b.fill;
            std::vector<int32_t>& sorted = b.score;
            // Counting sort by row. Counts go to startOf[row + 1], and the prefix sums make
            // startOf[row] the first slot of that row. Unit columns on rows 4, 2, 4 give
            // startOf[2] = 0 and startOf[4] = 1, so the row-2 column lands in slot 0 and the two
            // row-4 columns in slots 1 and 2, in their former order. fill and score are free here
            // because buildRowIndex and orderBump reassign them later.
            startOf.assign(size_t(rows + 2), 0);
            for (auto k = order.begin() + nonUnit; k != order.end(); ++k)
                ++startOf[size_t(m.col(*k).Entries.front().Row + 1)];
            for (int32_t i = 1; i <= rows + 1; ++i)
                startOf[size_t(i)] += startOf[size_t(i - 1)];
            sorted.resize(order.size() - size_t(nonUnit));
            for (auto k = order.begin() + nonUnit; k != order.end(); ++k)
                sorted[size_t(startOf[size_t(m.col(*k).Entries.front().Row)]++)] = *k;
            std::copy(sorted.begin(), sorted.end(), order.begin() + nonUnit);
        }
        placeBasis(order);
        m.Work += rows;
        // After the sort, two unit columns on one row sit next to each other; the first such pair
        // sets twice to the position of the one that must leave the basis.
        int32_t twice = 0;
        for (int32_t p = nonUnit + 2; p <= rows && twice == 0; ++p)
            if (m.col(p).Entries.front().Row == m.col(p - 1).Entries.front().Row)
                twice = m.col(p).Kind == LpLogicalN ? p - 1 : p; // an N-row logical always keeps its place
        if (twice == 0)
            break;
        // No nonbasic column is left to bring in, so the solve is stopped and the refactorisation
        // fails.
        if (next > m.ColumnCount) {
            trace("WHOLE MATRIX SEARCHED");
            m.StopRequest = true;
            return fail();
        }
        // The leaving unit column trades places with the nonbasic column at next, and the whole
        // ordering is redone with the new basis.
        LpSwapColumns(m, twice, next++);
        if (++swappedIn % 10 == 0)
            trace(". ");
    }
    at.resize(size_t(rows + 1));
    pos.resize(size_t(rows + 1));
    // The row order starts as the identity. Each unit column's row is then swapped to that
    // column's position, so the unit block ends up on its own diagonal.
    for (int32_t i = 0; i <= rows; ++i)
        at[size_t(i)] = pos[size_t(i)] = i;
    for (int32_t p = nonUnit + 1; p <= rows; ++p) {
        const int32_t r = pos[size_t(m.col(p).Entries.front().Row)];
        if (r != p)
            swapRows(r, p);
    }
    colOf.assign(size_t(rows + 1), nullptr);
    cidAt.assign(size_t(rows + 1), 0);
    cpos.assign(size_t(rows + 1), 0);
    home.assign(size_t(rows + 1), 0);
    replaced.clear();
    upper.clear();
    lower.clear();
    // Local ids start equal to positions, and home starts equal to them too, before any triangular
    // search moves them.
    for (int32_t p = 1; p <= rows; ++p) {
        colOf[size_t(p)] = &m.col(p);
        cidAt[size_t(p)] = cpos[size_t(p)] = home[size_t(p)] = p;
    }
    return true;
}

// Builds a compressed row-wise copy of the non-unit columns, keeping only entries in rows at
// positions 1..nonUnit. rowStart is indexed by row id, fill serves as each row's insertion cursor,
// and count starts as each row's entry total.
void Factor::buildRowIndex()
{
    rowStart.assign(size_t(rows + 2), 0);
    for (int32_t p = 1; p <= nonUnit; ++p)
        for (const auto& e : m.col(p).Entries)
            if (pos[size_t(e.Row)] <= nonUnit)
                ++rowStart[size_t(e.Row + 1)];
    for (int32_t i = 1; i <= rows + 1; ++i)
        rowStart[size_t(i)] += rowStart[size_t(i - 1)];
    rowItems.resize(size_t(rowStart[size_t(rows + 1)]));
    std::vector<int32_t>& fill = b.fill;
    fill.assign(rowStart.begin(), rowStart.end() - 1);
    for (int32_t p = 1; p <= nonUnit; ++p)
        for (const auto& e : m.col(p).Entries)
            if (pos[size_t(e.Row)] <= nonUnit)
                rowItems[size_t(fill[size_t(e.Row)]++)] = {p, e.Value};
    count.assign(size_t(rows + 1), 0);
    for (int32_t i = 1; i <= rows; ++i)
        count[size_t(i)] = rowStart[size_t(i + 1)] - rowStart[size_t(i)];
    placed.assign(size_t(rows + 1), 0);
    m.Work += int64_t(rowItems.size()) * 2;
}

// PART1: rows with one remaining entry, from position 1 upward.
void Factor::lowerTriangular()
{
    // For each position q, scans the rows at q..nonUnit for one with a single unplaced entry above
    // the bar. The bar rises to just above the best entry seen, so a later row replaces it only
    // with a strictly larger magnitude.
    int32_t q = 1;
    for (; q <= nonUnit; ++q) {
        int32_t bestRow = 0, bestCol = 0;
        double bar = kPivotTolerance;
        for (int32_t t = q; t <= nonUnit; ++t) {
            const int32_t id = at[size_t(t)];
            if (count[size_t(id)] != 1)
                continue;
            // count is 1, so the first unplaced entry of the row is its only one.
            for (int32_t k = rowStart[size_t(id)]; k < rowStart[size_t(id + 1)]; ++k) {
                const Item& it = rowItems[size_t(k)];
                if (placed[size_t(it.col)])
                    continue;
                if (std::fabs(it.value) > bar) {
                    bestRow = t;
                    bestCol = it.col;
                    bar = std::fabs(it.value) + 1e-11;
                }
                break;
            }
            if (bestRow == q)
                break; // the row at the position itself is taken at once
        }
        m.Work += nonUnit - q + 1;
        // No singleton row with a usable entry remains, so the lower triangle ends at q.
        if (bestRow == 0)
            break;
        // Column and row go to position q. Placing the column removes one entry from each of its
        // rows, which may create new singleton rows for the next q.
        swapCols(cpos[size_t(bestCol)], q);
        swapRows(bestRow, q);
        placed[size_t(bestCol)] = 1;
        for (const auto& e : colOf[size_t(bestCol)]->Entries)
            if (pos[size_t(e.Row)] <= nonUnit)
                --count[size_t(e.Row)];
    }
    // Positions 1..lowerEnd - 1 now form the lower-triangular part.
    lowerEnd = q;
}

// PART2: columns with one entry in the remaining rows, from the last non-unit position down.
void Factor::upperTriangular()
{
    // Works backwards from nonUnit like PART1, but by columns: a column with one entry left in the
    // open rows s..q is pivoted at q. colCount first counts each remaining column's entries in
    // rows at positions s..nonUnit.
    const int32_t s = lowerEnd;
    colCount.assign(size_t(rows + 1), 0);
    for (int32_t p = s; p <= nonUnit; ++p)
        for (const auto& e : column(p).Entries) {
            const int32_t r = pos[size_t(e.Row)];
            if (r >= s && r <= nonUnit)
                ++colCount[size_t(cidAt[size_t(p)])];
        }
    int32_t q = nonUnit;
    for (; q >= s; --q) {
        int32_t bestCol = 0, bestRow = 0;
        double bar = kPivotTolerance;
        for (int32_t c = q; c >= s; --c) {
            const int32_t cid = cidAt[size_t(c)];
            if (colCount[size_t(cid)] != 1)
                continue;
            for (const auto& e : colOf[size_t(cid)]->Entries) {
                const int32_t r = pos[size_t(e.Row)];
                if (r < s || r > q)
                    continue;
                if (std::fabs(e.Value) > bar) {
                    bestCol = cid;
                    bestRow = e.Row;
                    bar = std::fabs(e.Value) + 1e-11;
                }
                break;
            }
            // The column already at q is taken as soon as it qualifies, without looking further.
            if (bestCol != 0 && c == q)
                break;
        }
        m.Work += q - s + 1;
        if (bestCol == 0)
            break;
        swapCols(cpos[size_t(bestCol)], q);
        // bestRow is a row id, so its position is looked up before the swap.
        swapRows(pos[size_t(bestRow)], q);
        placed[size_t(bestCol)] = 1;
        // The pivot row is now closed, so every other unplaced column with an entry in it loses
        // one from its count.
        for (int32_t k = rowStart[size_t(bestRow)]; k < rowStart[size_t(bestRow + 1)]; ++k) {
            const int32_t c = rowItems[size_t(k)].col;
            if (c != bestCol && !placed[size_t(c)])
                --colCount[size_t(c)];
        }
    }
    // bumpEnd is the last position PART2 did not fill; lowerEnd > bumpEnd means there is no bump.
    bumpEnd = q;
}

// PART3 and PART4: the bump's columns in an order that keeps its elimination sparse.
void Factor::orderBump()
{
    // An empty bump needs no ordering.
    const int32_t s = lowerEnd, e = bumpEnd;
    if (e <= s)
        return;
    // Each bump column's entries in bump rows, by row id; the bump rows stay the same.
    std::vector<int32_t>& listStart = b.bumpRowStart;
    std::vector<int32_t>& list = b.bumpRows;
    std::vector<int32_t>& total = b.total;
    listStart.assign(size_t(rows + 2), 0);
    list.clear();
    total.assign(colOf.size(), 0);
    // count is reused here: per row id, the bump-column entries in bump rows.
    std::fill(count.begin(), count.end(), 0);
    for (int32_t p = s; p <= e; ++p) {
        const int32_t cid = cidAt[size_t(p)];
        // list holds each bump column's bump-row ids in one run that starts at listStart[cid] and
        // is total[cid] long.
        listStart[size_t(cid)] = int32_t(list.size());
        for (const auto& en : colOf[size_t(cid)]->Entries) {
            const int32_t r = pos[size_t(en.Row)];
            if (r >= s && r <= e) {
                list.push_back(en.Row);
                ++count[size_t(en.Row)];
            }
        }
        total[size_t(cid)] = int32_t(list.size()) - listStart[size_t(cid)];
    }
    auto rowsOf = [&](int32_t cid) {
        const int32_t* first = list.data() + listStart[size_t(cid)];
        return std::pair<const int32_t*, const int32_t*>(first, first + total[size_t(cid)]);
    };
    // Rows before rowFront have no entries left in unordered columns, so the count scan starts
    // after them.
    int32_t rowFront = s;
    for (int32_t qc = s; qc <= e; ++qc) {
        // smallest and largest are the least and greatest positive row counts among the remaining
        // rows; firstOne is the first position of a row with count 1.
        int32_t smallest = INT_MAX, largest = 0, firstOne = 0;
        for (int32_t t = rowFront; t <= e; ++t) {
            const int32_t k = count[size_t(at[size_t(t)])];
            if (k <= 0)
                continue;
            largest = std::max(largest, k);
            if (k < smallest)
                smallest = k;
            if (k == 1 && firstOne == 0)
                firstOne = t;
        }
        int32_t chosen = cidAt[size_t(qc)];
        // A row with one remaining entry decides the column: the one among positions qc..e whose
        // row list holds that row.
        if (smallest == 1) {
            const int32_t id = at[size_t(firstOne)];
            for (int32_t p = qc; p <= e; ++p) {
                const auto [first, last] = rowsOf(cidAt[size_t(p)]);
                if (std::find(first, last, id) != last)
                    chosen = cidAt[size_t(p)];
            }
        } else if (smallest != INT_MAX) {
            // The bar starts at the smallest row count and rises while the best column has
            // only one entry in rows counted at most the bar. Most bumps are settled at the
            // first bar: the scores are counted directly, and only a rising bar needs, per
            // column, a histogram of its rows' counts.
            const int32_t columns = e - qc + 1;
            // score[c] counts the rows of the column at qc + c whose count is positive and at most
            // smallest.
            std::vector<int32_t>& score = b.score;
            score.assign(size_t(columns), 0);
            for (int32_t c = 0; c < columns; ++c) {
                const auto [first, last] = rowsOf(cidAt[size_t(qc + c)]);
                int32_t sc = 0;
                for (const int32_t* r = first; r != last; ++r) {
                    const int32_t k = count[size_t(*r)];
                    sc += k > 0 && k <= smallest;
                }
                score[size_t(c)] = sc;
            }
            m.Work += int64_t(list.size());
            // Picks the highest score, with ties going to the column with more bump entries;
            // chosen stays the column at qc if every score is 0. Returns the winning score.
            auto best = [&]() {
                int32_t bestScore = 0, bestTotal = -1;
                for (int32_t c = 0; c < columns; ++c) {
                    const int32_t cid = cidAt[size_t(qc + c)];
                    const int32_t sc = score[size_t(c)];
                    if (sc > bestScore || (sc == bestScore && sc > 0 && total[size_t(cid)] > bestTotal)) {
                        bestScore = sc;
                        bestTotal = total[size_t(cid)];
                        chosen = cid;
                    }
                }
                return bestScore;
            };
            // The bar rises only when the best score is 1 and larger counts are present.
            if (best() == 1 && smallest < largest) {
                const int32_t width = largest + 1;
                std::vector<int32_t>& histogram = b.histogram;
                // histogram[c * width + k] is the number of column c's rows with count k, so
                // raising the bar adds that cell to score[c] without rescanning the rows. With
                // smallest 2, a column whose rows have counts {2, 3, 3} scores 1 at bar 2 and 3 at
                // bar 3.
                histogram.assign(size_t(columns) * size_t(width), 0);
                for (int32_t c = 0; c < columns; ++c) {
                    const auto [first, last] = rowsOf(cidAt[size_t(qc + c)]);
                    for (const int32_t* r = first; r != last; ++r) {
                        const int32_t k = count[size_t(*r)];
                        if (k > 0)
                            ++histogram[size_t(c) * size_t(width) + size_t(k)];
                    }
                }
                for (int32_t bar = smallest + 1;; ++bar) {
                    for (int32_t c = 0; c < columns; ++c)
                        score[size_t(c)] += histogram[size_t(c) * size_t(width) + size_t(bar)];
                    // Stops once the best score is no longer 1 or the bar has reached the largest
                    // count.
                    if (best() != 1 || bar >= largest)
                        break;
                }
            }
        }
        // The chosen column takes position qc. Each of its rows at or after rowFront loses an
        // entry, and a row that reaches zero is swapped to rowFront, so rows take the order in
        // which their last bump column is placed.
        swapCols(cpos[size_t(chosen)], qc);
        const auto [first, last] = rowsOf(chosen);
        for (const int32_t* r = first; r != last; ++r) {
            if (count[size_t(*r)] <= 0 || pos[size_t(*r)] < rowFront)
                continue;
            if (--count[size_t(*r)] == 0)
                swapRows(pos[size_t(*r)], rowFront++);
        }
    }
}

void Factor::addLocalEta(TLpEtaFile& file, int32_t pivotPosition, int32_t from, int32_t to)
{
    // Writes the eta vector of the pivot at pivotPosition from w. It holds the pivot row id with
    // the reciprocal of the pivot, then the other rows at positions from..to whose value exceeds
    // 1e-13 times the pivot's magnitude; a pivot of 4 drops anything up to 4e-13. Start receives
    // the new end offset.
    const int32_t p = at[size_t(pivotPosition)];
    const double pivot = w[size_t(p)];
    m.SmallestPivot = std::min(m.SmallestPivot, std::fabs(pivot));
    const double drop = std::fabs(pivot) * 1e-13;
    file.Items.push_back({p, 1.0 / pivot});
    for (int32_t k = from; k <= to; ++k) {
        const int32_t id = at[size_t(k)];
        if (k != pivotPosition && std::fabs(w[size_t(id)]) > drop)
            file.Items.push_back({id, w[size_t(id)]});
    }
    file.Start.push_back(int32_t(file.Items.size()));
    m.Work += to - from + 1;
}

// Unpacks a column by row id and carries it through the bump's elimination vectors.
void Factor::transformBump(int32_t cid)
{
    // w is dense by row id and fully cleared for each column before the column's entries are
    // scattered in.
    std::fill(w.begin(), w.end(), 0.0);
    const auto& entries = colOf[size_t(cid)]->Entries;
    for (const auto& e : entries)
        w[size_t(e.Row)] = e.Value;
    double* x = w.data();
    const TLpEntry* items = upper.Items.data();
    // Applies the upper etas in the order they were made. The pivot row's value is multiplied by
    // the stored reciprocal, then that result times each other entry is subtracted from its row; a
    // zero result leaves the rest untouched.
    for (int32_t k = 0; k < upper.count(); ++k) {
        const TLpEntry* it = items + upper.Start[size_t(k)];
        const TLpEntry* end = items + upper.Start[size_t(k + 1)];
        const double ev = x[it->Row] * it->Value;
        x[it->Row] = ev;
        if (ev == 0)
            continue;
        for (++it; it != end; ++it)
            x[it->Row] -= ev * it->Value;
    }
    m.Work += int64_t(entries.size() + upper.Items.size()) + rows / 8;
}

// PART5: from the bump's last position up, the largest remaining entry pivots; a
// column without one is dependent and the logical column of the row takes its place.
bool Factor::eliminateBump()
{
    // Walks the bump from its last position up; each column is first carried through the etas of
    // the columns already pivoted after it.
    const int32_t s = lowerEnd, e = bumpEnd;
    w.assign(size_t(rows + 1), 0.0);
    for (int32_t i = e; i >= s;) {
        const int32_t cid = cidAt[size_t(i)];
        transformBump(cid);
        int32_t best = 0;
        // Among rows at positions s..i, the largest magnitude above 1e-11 is taken; the bar rises
        // just past each best, so a later tie does not replace it.
        double bar = 1e-11;
        for (int32_t k = i; k >= s; --k) {
            const double a = std::fabs(w[size_t(at[size_t(k)])]);
            if (a > bar) {
                best = k;
                bar = a + 1e-11;
            }
        }
        if (best != 0) {
            swapRows(best, i);
            // The pivot row goes to position i, and the eta covers positions s..i, the rows still
            // open above it.
            addLocalEta(upper, i, s, i);
            --i;
            continue;
        }
        if (++singular % 10 == 0)
            trace(". ");
        TLpColumn& dependent = *colOf[size_t(cid)];
        if (dependent.Kind == LpFreeStructural) {
            dependent.Status = LpBasic;
            dependent.Lower = -100000;
        } else if (dependent.Lower <= -1e20 && dependent.Upper < 1e20) {
            dependent.Status = LpAtUpper;
        }
        // The row left without a pivot is covered by its own logical column, looked up by the
        // row's name. That column must be nonbasic (past position rows) and have exactly one
        // entry, on that row, or the factorisation fails.
        const int32_t row = at[size_t(i)];
        const int32_t q = LpFindOrAddColumn(m, m.row(row).Name, LpLookupOnly);
        if (q <= rows || q > m.ColumnCount)
            return fail();
        TLpColumn& logical = m.col(q);
        if (!LpIsLogical(logical.Kind) || logical.Entries.size() != 1 || logical.Entries.front().Row != row)
            return fail();
        // The logical gets the next local id and takes position i. home keeps q, so assemble
        // fetches it from there and replaced puts the dependent column back at q. i is not
        // decremented: the logical's single entry passes the upper etas unchanged and is pivoted
        // at i on the next pass.
        const int32_t lid = int32_t(colOf.size());
        colOf.push_back(&logical);
        cpos.push_back(i);
        home.push_back(q);
        cidAt[size_t(i)] = lid;
        replaced.push_back({cid, lid});
    }
    if (singular > 0)
        trace("\n\rMATRIX SINGULAR " + std::to_string(singular));
    trace(" PART5");
    // This second pass runs once every upper eta exists. Each bump column goes through the whole
    // upper file, and its values from its position to rows become its lower eta.
    for (int32_t i = s; i <= e; ++i) {
        transformBump(cidAt[size_t(i)]);
        addLocalEta(lower, i, i, rows);
    }
    return true;
}

// A triangular column's eta vector: its own entries, the pivot's first.
void Factor::copyColumnEta(const TLpColumn& c, int32_t pivotId)
{
    // Triangular columns need no transformation: their entries are copied as they are, with the
    // pivot row's entry moved first as its reciprocal.
    auto& items = m.Eta.Items;
    double pivot = 0;
    for (const auto& e : c.Entries)
        if (e.Row == pivotId)
            pivot = e.Value;
    m.SmallestPivot = std::min(m.SmallestPivot, std::fabs(pivot));
    items.push_back({pivotId, 1.0 / pivot});
    for (const auto& e : c.Entries)
        if (e.Row != pivotId)
            items.push_back(e);
    m.Eta.Start.push_back(int32_t(items.size()));
    m.Work += int64_t(c.Entries.size());
}

void Factor::assemble()
{
    // Copies another eta file's vectors onto m.Eta, shifting each of its end offsets by the
    // entries already present.
    auto append = [this](const TLpEtaFile& f) {
        const int32_t base = int32_t(m.Eta.Items.size());
        m.Eta.Items.insert(m.Eta.Items.end(), f.Items.begin(), f.Items.end());
        for (int32_t k = 1; k <= f.count(); ++k)
            m.Eta.Start.push_back(base + f.Start[size_t(k)]);
    };
    // The finished file holds, in order: the lower-triangular columns, the bump's upper and lower
    // etas, the upper-triangular columns and, last, the unit columns.
    for (int32_t p = 1; p < lowerEnd; ++p)
        copyColumnEta(column(p), at[size_t(p)]);
    append(upper);
    append(lower);
    trace(" PART6");
    for (int32_t p = bumpEnd + 1; p <= nonUnit; ++p)
        copyColumnEta(column(p), at[size_t(p)]);
    for (int32_t p = nonUnit + 1; p <= rows; ++p) {
        const TLpEntry& e = column(p).Entries.front();
        m.SmallestPivot = std::min(m.SmallestPivot, std::fabs(e.Value));
        // A unit column with value 1 is the identity and adds no eta; any other value gets a
        // one-entry vector holding its reciprocal.
        if (e.Value != 1) {
            m.Eta.Items.push_back({e.Row, 1.0 / e.Value});
            m.Eta.Start.push_back(int32_t(m.Eta.Items.size()));
        }
    }

    // The columns take their new places: the basis in its final order, each dependent
    // column where the logical column that replaced it was.
    std::vector<std::unique_ptr<TLpColumn>>& owned = b.owned;
    // Columns are collected by local id from their home positions first, since the target
    // positions overlap the sources.
    owned.resize(colOf.size());
    for (size_t id = 1; id < colOf.size(); ++id)
        owned[id] = std::move(m.ColumnPtrs[size_t(home[id] + 1)]);
    auto put = [this, &owned](int32_t position, int32_t id) {
        m.ColumnPtrs[size_t(position + 1)] = std::move(owned[size_t(id)]);
        // Keeps the name hash pointing at each column's new position.
        m.ColumnHash[size_t(m.col(position).HashSlot)] = position;
    };
    for (int32_t p = 1; p <= rows; ++p)
        put(p, cidAt[size_t(p)]);
    for (const auto& [dependent, logical] : replaced)
        put(home[size_t(logical)], dependent);
    owned.clear();
    // Finally m's rows take the order held in pos.
    LpPermuteRows(m, pos);
}

bool Factor::run()
{
    // The steps run in a fixed order: PERBAS, the row index, PART1, PART2, the bump ordering, the
    // PART5 elimination and the assembly. Each step reads the positions and counts that the one
    // before it left.
    start = m.now();
    for (int32_t i = 1; i <= rows; ++i)
        if (m.col(i).Entries.empty())
            trace("COL " + LpDisplayName(m.col(i).Name) + " Has no entries");
    trace("INVERSION ");
    // Starts above any pivot, so the minimum taken at each eta yields this factorisation's
    // smallest pivot.
    m.SmallestPivot = 1e21;
    ++m.RefactorCount;
    m.Eta.clear();
    if (!permuteBasis())
        return false;
    trace(" PART1 " + std::to_string(nonUnit));
    buildRowIndex();
    lowerTriangular();
    trace(" PART2 ");
    upperTriangular();
    trace(" PART3" + std::to_string(bumpEnd));
    orderBump();
    trace(" PART4");
    if (!eliminateBump())
        return false;
    assemble();
    m.SingularCount = singular;
    // A rough size for the trace: 16 bytes per eta entry and 24 per row, in KB.
    if (m.LpTraceEnabled)
        LpTrace(m, std::to_string((m.Eta.totalEntries() * 16 + int64_t(rows) * 24) / 1024) + " KB " +
                       LpFormatShort(m.SmallestPivot));
    // Basic free structural columns get bounds of ±1e21 once the factorisation is done.
    if (m.HasFreeColumns)
        for (int32_t p = 1; p <= rows; ++p)
            if (m.col(p).Kind == LpFreeStructural) {
                m.col(p).Lower = -1e21;
                m.col(p).Upper = 1e21;
            }
    LpBasicSolution(m);
    // The objective row sits at position rows, and its basic value is the negated objective.
    m.ObjectiveValue = -m.BasicValues[size_t(rows)];
    LpComputeDuals(m);
    m.LastRefactorTime = m.now();
    // The recorded duration is never less than 1/18.
    m.RefactorDuration = std::max(1.0 / 18, m.LastRefactorTime - start);
    m.BasisChanges = 0;
    m.FactorEntries = m.Eta.totalEntries();
    m.MemoryEstimate = 16.0 * double(m.Eta.totalEntries()) + 12.0 * rows;
    return true;
}

// Sorts positions a..b by key, moving the columns along (the same quicksort as the pricing's).
void sortByKey(TLpModel& m, std::vector<int32_t>& key, int32_t a, int32_t b)
{
    // Hoare partition around the middle key. Each swap also moves the columns through
    // LpSwapColumns, so key[p] keeps describing the column at p. Recursing into the smaller side
    // and looping on the larger one keeps the recursion depth logarithmic.
    while (a < b) {
        const int32_t pivot = key[size_t((a + b) / 2)];
        int32_t i = a, j = b;
        while (i <= j) {
            while (i <= b && key[size_t(i)] < pivot)
                ++i;
            while (j >= a && key[size_t(j)] > pivot)
                --j;
            if (i <= j) {
                LpSwapColumns(m, i, j);
                std::swap(key[size_t(i)], key[size_t(j)]);
                ++i;
                --j;
            }
        }
        if (j - a < b - i) {
            if (a < j)
                sortByKey(m, key, a, j);
            a = i;
        } else {
            if (i < b)
                sortByKey(m, key, i, b);
            b = j;
        }
    }
}

} // namespace

bool LpRefactor(TLpModel& m)
{
    // Nothing is factorised for a model with no rows or with a recorded error.
    if (m.RowCount <= 0 || !m.ModelError.empty())
        return false;
    Factor f(m);
    return f.run();
}

bool LpCrashBasis(TLpModel& m)
{
    // With CRASH off, the current basis is left as it is and the call succeeds.
    if (!ParamListGetBool(m.Params, "CRASH", &m.host()))
        return true;
    if (m.LpTraceEnabled)
        LpTrace(m, "CRASH BASIS");
    const int32_t rows = m.RowCount, n = m.ColumnCount;
    // For a nonbasic column with room between its bounds, key[p] becomes the lowest row index with
    // an entry above 1e-5 in magnitude. All other columns keep rows + 2 and sort last.
    std::vector<int32_t> key(size_t(n + 1), rows + 2);
    for (int32_t p = rows + 1; p <= n; ++p) {
        const TLpColumn& c = m.col(p);
        if (c.Upper - c.Lower <= 1e-11)
            continue;
        for (const auto& e : c.Entries)
            if (std::fabs(e.Value) > 1e-5)
                key[size_t(p)] = std::min(key[size_t(p)], e.Row);
    }
    sortByKey(m, key, rows + 1, n);
    // Columns with equal keys are now adjacent. For each key k that names a row, the group's
    // column with the fewest entries swaps into basis position k when the column there has a Kind
    // below LpLogicalN. With keys 3, 3, 5, the shorter of the two key-3 columns goes to position
    // 3.
    for (int32_t p = rows + 1; p <= n;) {
        const int32_t k = key[size_t(p)];
        int32_t best = p, q = p;
        for (; q <= n && key[size_t(q)] == k; ++q)
            if (m.col(q).Entries.size() < m.col(best).Entries.size())
                best = q;
        if (k <= rows && m.col(k).Kind < LpLogicalN)
            LpSwapColumns(m, best, k);
        p = q;
    }
    // Positions 1..rows become basic and the rest start at their lower bound.
    for (int32_t p = 1; p <= n; ++p) {
        TLpColumn& c = m.col(p);
        c.Status = p <= rows ? LpBasic : LpAtLower;
        // A nonbasic free structural column gets bounds 0 and 1e21.
        if (p > rows && c.Kind == LpFreeStructural) {
            c.Lower = 0;
            c.Upper = 1e21;
        }
        if (p > rows && c.Lower <= -1e20 && c.Upper < 1e20)
            c.Status = LpAtUpper; // minus infinity below: the column rests on its upper bound
    }
    return LpRefactor(m);
}

void LpFreeModel(TLpModel& m)
{
    // The infeasible positions are cleared before LpFree releases the rest.
    m.InfeasiblePositions.clear();
    LpFree(m);
}
