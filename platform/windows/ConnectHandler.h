#pragma once

#include <QObject>
#include <exception>
#include <type_traits>
#include <utility>

namespace gravlok {

// Shows an exception that left a program handler, or one a control reports itself, in the
// application's error box (on standard error when there is no application object) and returns
// once it has been dismissed.
void ReportHandlerException(const std::exception_ptr& error);

namespace handler_detail {

template <class Function>
struct Parameters : Parameters<decltype(&Function::operator())> {};
template <class Result, class Class, class... Arguments>
struct Parameters<Result (Class::*)(Arguments...)> {
    using List = void (*)(Arguments...);
};
template <class Result, class Class, class... Arguments>
struct Parameters<Result (Class::*)(Arguments...) const> {
    using List = void (*)(Arguments...);
};

// A slot with the handler's own parameters, so that the toolkit passes it what it takes of the
// signal's arguments (references included).
template <class Call, class... Arguments>
auto Guarded(Call call, void (*)(Arguments...)) {
    return [call = std::move(call)](Arguments... arguments) noexcept {
        try {
            call(std::forward<Arguments>(arguments)...);
        } catch (...) {
            ReportHandlerException(std::current_exception());
        }
    };
}

}  // namespace handler_detail

// Connects a program handler to a signal with the standard connect, and is the one boundary
// between the program's handlers and the toolkit: an exception that leaves the handler is shown
// in the error box, after which the program carries on. It must not unwind through the toolkit's
// widget code, which is built without exception support and would leak or be left half done.
// `handler` is a member function of `receiver` or a callable; it may take fewer arguments than
// the signal has, as with connect.
template <class Sender, class Signal, class Receiver, class Handler>
QMetaObject::Connection ConnectHandler(Sender* sender, Signal signal, Receiver* receiver,
                                       Handler handler) {
    using List = typename handler_detail::Parameters<Handler>::List;
    if constexpr (std::is_member_function_pointer_v<Handler>) {
        auto call = [receiver, handler](auto&&... arguments) {
            (receiver->*handler)(std::forward<decltype(arguments)>(arguments)...);
        };
        return QObject::connect(sender, signal, receiver,
                                handler_detail::Guarded(std::move(call), List{}));
    } else {
        return QObject::connect(sender, signal, receiver,
                                handler_detail::Guarded(std::move(handler), List{}));
    }
}

}  // namespace gravlok
