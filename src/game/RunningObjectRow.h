#pragma once
// A family of objects whose events share one routine keeps each object's
// tuning as a row of a table with an `object` field; the shared routine
// finds the row of the object whose event is running (an inherited event
// finds its owner's row). A missing row is reported as an error naming the
// running event and the table, and the answer is null.

#include <cstddef>

int RunningEventObject();
void ReportMissingRow(const char* table);

template <typename Row, std::size_t Count>
const Row* RowOfRunningObject(const Row (&rows)[Count], const char* table)
{
    const int object = RunningEventObject();
    for (const Row& row : rows)
        if (row.object == object) return &row;
    ReportMissingRow(table);
    return nullptr;
}
