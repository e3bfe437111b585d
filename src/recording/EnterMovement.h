#pragma once

#include <functional>
#include <optional>

namespace recording {

// The four entry cells of a grid row.
enum class Column {
    ExcusedDays,     // Text1
    ExcusedReason,   // Text3
    UnexcusedDays,   // Text2
    UnexcusedReason, // Combo5
};

struct Cell
{
    Column column;
    int row;
    bool operator==(const Cell &) const = default;
};

struct EnterMove
{
    std::optional<Cell> target;     // none: the focus stays
    bool chooseFirstReason = false; // select entry 1 of the target's reason list first
};

// Where Enter in `from` sends the focus in a grid of `rowCount` rows. The
// callbacks tell whether a cell is shown (its column's check box) and enabled.
EnterMove enterMove(Cell from, int rowCount, const std::function<bool(Cell)> &visible,
                    const std::function<bool(Cell)> &enabled);

} // namespace recording
