#pragma once
// Exceptions of the record table.
#include <stdexcept>

namespace vx {

// The silent abort (the counterpart of the old platform's EAbort). A before-event,
// a validator or any handler throws it to refuse an operation quietly. It unwinds
// through nested handlers to the outermost table operation or field assignment,
// which restores what it had begun and returns false; nothing is shown to the user.
class AbortOperation : public std::exception {
public:
    const char* what() const noexcept override { return "operation aborted"; }
};

// Misuse of a table: unknown field, write outside edit or insert state, rebuilding
// the columns of an open table, delete on an empty view, a value out of range.
class DatasetError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

} // namespace vx
