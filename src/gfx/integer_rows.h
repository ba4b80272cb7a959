// integer_rows.h -- a sloped line's rows from integers alone, exactly the rows its
// single-precision steps give, for machines whose floats are a library's calls.
#ifndef ORBITSHARD_INTEGER_ROWS_H
#define ORBITSHARD_INTEGER_ROWS_H

#include <array>
#include <cstdint>

#include "base/screen_size.h"

// The steps are m = fl(dy / dx), b = fl(y1 - fl(m * x1)) and, at column x, the row
// trunc(v), v = fl(b + fl(m * x)), fl rounding to single precision (24 significant bits, to
// nearest, ties to even); dx = x2 - x1, dy = y2 - y1 and n = |dx|, with both ends on the screen,
// so 1 <= n <= 319, |dy| <= 239, 0 <= x, x1 <= 319 and 0 <= y1 <= 239.
//
// Why the rows are the floor of the exact row Y = y1 + dy * (x - x1) / n, except where Y is
// whole: each fl multiplies its exact result by (1 + e), |e| <= u = 2^-24, so to first order
//   |v - Y| <= u * (|dy / n| * |x - x1| + |m x1| + |b| + |m x| + |v|)
//          <= u * (239 + 239 * 319 / n + (239 + 239 * 319 / n) + 239 * 319 / n + 240)
//           = u * (718 + 228723 / n),
// and n * that is at most u * (718 * 319 + 228723) < 0.03 (the terms of higher order add under
// 2^-30): v lies within 0.03 / n of Y. Y * n is an integer, so a Y that is not whole lies at
// least 1 / n from every whole number, and v truncates to floor(Y) (both are positive there, as
// Y is above 0). Where Y is a whole k, v lies just above or at k, giving k, or just below it,
// giving k - 1 (or 0 when k is 0). Only those columns need the float steps themselves, and they
// are carried out here exactly: every value is held as an integer count of 2^-scale, m's scale,
// which is fine enough for all of them (m and fl(m x) are multiples of it, so are y1, b and v),
// and rounding to 24 significant bits is done on those counts, which stay below 2^41.
//
// The whole columns come every n / gcd(n, dy) columns, so most lines have them only at their
// ends; the others take a remainder's step.
namespace integer_rows {

constexpr int SIGNIFICANT_BITS = 24; // a float's, the leading one counted

// `count` (in any unit, below 2^55 in size; the rows' counts stay below 2^41) rounded to 24
// significant bits, to nearest, ties to even. Fewer than 32 bits are dropped there, so the
// rounding takes 32-bit steps: on a 32-bit CPU a 64-bit shift by a variable is several
// instructions.
inline int64_t round_to_float(int64_t count)
{
    const uint64_t magnitude =
        count < 0 ? 0 - static_cast<uint64_t>(count) : static_cast<uint64_t>(count);
    if (magnitude < (uint64_t{1} << SIGNIFICANT_BITS)) {
        return count;
    }
    const uint32_t high = static_cast<uint32_t>(magnitude >> 32);
    const uint32_t low = static_cast<uint32_t>(magnitude);
    const int length = high != 0 ? 64 - __builtin_clz(high) : 32 - __builtin_clz(low);
    const int dropped = length - SIGNIFICANT_BITS;
    // Half a step less one, and one more where the kept part is odd, so that a tie goes up to
    // an even kept part only.
    const uint32_t step = uint32_t{1} << dropped;
    const uint32_t odd = (low >> dropped) & 1;
    const int64_t rounded =
        static_cast<int64_t>((magnitude + (step / 2 - 1 + odd)) & ~uint64_t{step - 1});
    return count < 0 ? -rounded : rounded;
}

constexpr int bit_length(uint32_t value)
{
    return value == 0 ? 0 : 32 - __builtin_clz(value);
}

// The slope's division is a product: for every run n, ceil(2^(31 + k) / n), k the place of n's
// leading bit, which is at most 2^31 and at least half that. The product with |rise| exceeds
// |rise| * 2^(31 + k) / n by less than |rise|, which vanishes in the shift of at least 6 +
// bit_length(|rise|) bits that follows, but for the quotient's last bit: the quotient comes out
// right or one too large, and the remainder says which.
constexpr int RECIPROCAL_BITS = 31;
constexpr std::array<uint32_t, SCREEN_WIDTH> reciprocals()
{
    std::array<uint32_t, SCREEN_WIDTH> table{};
    for (uint32_t run = 1; run < SCREEN_WIDTH; run++) {
        const uint64_t power = uint64_t{1} << (RECIPROCAL_BITS + bit_length(run) - 1);
        table[run] = static_cast<uint32_t>((power + run - 1) / run);
    }
    return table;
}
inline constexpr std::array<uint32_t, SCREEN_WIDTH> RECIPROCALS = reciprocals();

// A line between two different columns, and the column reached so far.
struct Line {
    int32_t x;              // the column reached
    int32_t step;           // +1 or -1, toward the far end
    int32_t run;            // n, the columns from end to end
    int32_t whole;          // floor(Y) at x
    int32_t remainder;      // dy * (x - x1) * step mod n: Y - whole in n-ths (see start_line)
    int32_t whole_step;     // floor(dy / n)
    int32_t remainder_step; // dy mod n, 0 to n - 1
    int scale;              // bits after the point of the counts below
    int32_t slope;          // m in counts: exact, at most 2^24 in size
    int64_t intercept;      // b in counts
    int64_t first_product;  // fl(m * x1) in counts
};

// A whole row less half the step between the floats just under it, as a count `limit` of
// 2^-bits: (row << bits) - 1, that step being one 2^24th of the power of two at or below the
// row, or half that where the row is a power of two itself. At a count's scale s of at least
// `bits` the row less the half step is limit << (s - bits); at a finer one the half step is
// under one count, and a count lies below the row less it exactly when it lies below the row.
struct WholeRow {
    uint32_t limit;
    int bits;
};
constexpr std::array<WholeRow, SCREEN_HEIGHT> whole_rows()
{
    std::array<WholeRow, SCREEN_HEIGHT> table{};
    for (uint32_t row = 1; row < SCREEN_HEIGHT; row++) {
        const int bits =
            SIGNIFICANT_BITS - (bit_length(row) - 1) + ((row & (row - 1)) == 0 ? 1 : 0);
        table[row] = WholeRow{(row << bits) - 1, bits};
    }
    return table;
}
inline constexpr std::array<WholeRow, SCREEN_HEIGHT> WHOLE_ROWS = whole_rows();

// Whether the float b + fl(m x), where `product` is fl(m x), rounds below the whole row `exact`
// (1 to 239): exactly when the exact sum lies below it by more than half the step between floats
// just under it, as rounding keeps order and a tie goes to the whole row (whose significant
// bits end in zeros, so are even).
inline int32_t row_at_whole(const Line &line, int64_t product, int32_t exact)
{
    if (exact == 0) {
        return 0; // a float just below 0 truncates to 0 as well
    }
    const WholeRow &whole = WHOLE_ROWS[exact];
    const int64_t threshold = line.scale >= whole.bits
                                  ? int64_t{whole.limit} << (line.scale - whole.bits)
                                  : int64_t{exact} << line.scale;
    return line.intercept + product < threshold ? exact - 1 : exact;
}

// The line from (x1, y1) to (x2, y2), x1 != x2, at column x1.
inline Line start_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const int32_t step = x2 > x1 ? 1 : -1;
    const int32_t columns = x2 > x1 ? x2 - x1 : x1 - x2;
    const int32_t rise = y2 - y1;
    if (rise == 0) {
        // m is 0, and at the scale 0 every product is 0: v is y1 at every column.
        return Line{x1, step, columns, y1, 0, 0, 0, 0, 0, y1, 0};
    }
    const uint32_t run = static_cast<uint32_t>(columns);
    const uint32_t size = static_cast<uint32_t>(rise < 0 ? -rise : rise);
    const int run_bits = bit_length(run);
    const uint64_t product = uint64_t{size} * RECIPROCALS[run];
    // The whole and the remainder of rise / run, floored. The product's excess is below 2^-23
    // of a unit there, less than a remainder's 1 / run, so its whole part is |rise| / run's.
    const int32_t whole_size =
        static_cast<int32_t>(product >> (RECIPROCAL_BITS + run_bits - 1));
    const int32_t rest_size = static_cast<int32_t>(size) - whole_size * columns;
    int32_t whole_step = whole_size;
    int32_t remainder_step = rest_size;
    if (rise < 0) {
        whole_step = rest_size == 0 ? -whole_size : -whole_size - 1;
        remainder_step = rest_size == 0 ? 0 : columns - rest_size;
    }
    // |m| in counts, 2^23 to 2^24: the quotient of |rise| * 2^scale by run, rounded to nearest.
    // There are no ties: the scale is at least 16, so |rise| * 2^scale holds more factors of two
    // than a run below 2^9 can, and half a run is never its remainder. The remainder is small,
    // so its low 32 bits are the whole of it. Before the scale's last step both sides of the
    // test have 23 + bit_length(run) bits at most, which is 32.
    int scale = SIGNIFICANT_BITS - 1 + run_bits - bit_length(size);
    if ((size << scale) < (run << (SIGNIFICANT_BITS - 1))) {
        scale++;
    }
    uint32_t quotient = static_cast<uint32_t>(product >> (RECIPROCAL_BITS + run_bits - 1 - scale));
    int32_t rest = static_cast<int32_t>(static_cast<uint32_t>(uint64_t{size} << scale) -
                                        quotient * run);
    if (rest < 0) {
        quotient--;
        rest += columns;
    }
    if (2 * rest > columns) {
        quotient++;
    }
    const bool negative = (rise < 0) != (step < 0);
    const int32_t slope =
        negative ? -static_cast<int32_t>(quotient) : static_cast<int32_t>(quotient);
    const int64_t first_product = round_to_float(static_cast<int64_t>(slope) * x1);
    const int64_t intercept = round_to_float((static_cast<int64_t>(y1) << scale) - first_product);
    // Where the run divides the rise, m is the whole dy / n, and every step is exact, so every
    // row is the exact one and no column needs the steps carried out: the remainder, which
    // then never changes, is held at 1 instead of 0 (where the run is above 1, so that it
    // never reaches the run) to say so.
    const int32_t remainder = remainder_step == 0 && columns > 1 ? 1 : 0;
    return Line{x1,    step,  columns,   y1, remainder, whole_step, remainder_step,
                scale, slope, intercept, first_product};
}

// The row at column x1, where the line starts.
inline int32_t first_row(const Line &line)
{
    return row_at_whole(line, line.first_product, line.whole);
}

// The row at a column where the exact row is whole. Out of line: inlined into a loop over the
// columns, the compiler keeps the product as a running 64-bit sum, which costs every column
// more than the few whole columns cost by a call.
__attribute__((noinline)) inline int32_t row_at_whole_column(const Line &line)
{
    return row_at_whole(line, round_to_float(static_cast<int64_t>(line.slope) * line.x),
                        line.whole);
}

// On to the next column; its row.
inline int32_t next_row(Line &line)
{
    line.x += line.step;
    line.whole += line.whole_step;
    line.remainder += line.remainder_step;
    if (line.remainder >= line.run) {
        line.remainder -= line.run;
        line.whole++;
    }
    if (line.remainder != 0) {
        return line.whole;
    }
    return row_at_whole_column(line);
}

} // namespace integer_rows

#endif
