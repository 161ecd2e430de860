#pragma once

#include <exception>
#include <utility>

namespace gravlok {

// Shows an exception that left a program handler, or one a control reports itself, in the
// application's error box (on standard error when there is no application object) and returns
// once it has been dismissed.
void ReportHandlerException(std::exception_ptr error);

// Runs a program handler on the toolkit's behalf. Its exception must not unwind through the
// toolkit's own frames, which are not built to clean up after one (they would leak or be left
// half done), so it is shown here, at the boundary, and the program carries on.
template <class Handler>
void CallHandler(Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        ReportHandlerException(std::current_exception());
    }
}

}  // namespace gravlok
