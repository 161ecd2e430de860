/*
 * Tests for ConnectHandler, which connects a Form signal to a member function or lambda. Arguments
 * pass through by reference, so what a handler changes reaches the emitter, and a handler may take
 * fewer arguments than the signal. An exception from a handler is caught and shown in the error
 * box, which ErrorBoxRecorder records, before the next connected handler runs, so the emit never
 * throws.
 */
#include "ConnectHandler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "ErrorBoxRecorder.h"
#include "Form.h"
#include "IoError.h"

namespace gravlok {
namespace {

// A window with handlers of its own, as the program's windows have.
struct HandlerForm : Form {
    void KeyDown(KeyPress& key) {
        // Shift holds the modifier flags; the Alt case shows the KeyPress that arrives is the one
        // emitted.
        calls += key.Shift.testFlag(Qt::AltModifier) ? "alt " : "key ";
        key.Handled = true;
    }
    void Closing() { calls += "close "; }
    std::string calls;
};

TEST(ConnectHandler, PassesWhatTheHandlerTakesAndWhatItChangesComesBack) {
    HandlerForm form;
    ConnectHandler(&form, &Form::OnKeyDown, &form, &HandlerForm::KeyDown);
    ConnectHandler(&form, &Form::OnClose, &form, &HandlerForm::Closing);
    KeyPress key{Qt::Key_Return, Qt::AltModifier};
    emit form.OnKeyDown(key);
    // Handled was set inside the handler on the caller's KeyPress, so the argument arrived by
    // reference.
    EXPECT_TRUE(key.Handled);
    CloseAction action = CloseAction::caHide;
    emit form.OnClose(action);
    EXPECT_EQ(form.calls, "alt close ");
}

TEST(ConnectHandler, AFailingHandlerEndsInTheErrorBoxBeforeTheSignalReturns) {
    ErrorBoxRecorder recorder;
    Form form;
    std::string calls;
    ConnectHandler(&form, &Form::OnKeyDown, &form, [&](KeyPress&) {
        calls += "first ";
        throw IoError(ENOENT);
    });
    // This handler takes none of the signal's arguments, yet still connects.
    ConnectHandler(&form, &Form::OnKeyDown, &form, [&] {
        EXPECT_EQ(recorder.boxes.size(), 1u) << "the box comes before the next handler";
        calls += "second ";
    });
    KeyPress key{Qt::Key_PageDown, {}};
    EXPECT_NO_THROW(emit form.OnKeyDown(key));
    EXPECT_EQ(calls, "first second ");
    // The IoError for ENOENT becomes the box text, and exactly one box is recorded.
    EXPECT_EQ(recorder.Texts(), std::vector<QString>{QStringLiteral("File not found.")});
}

}  // namespace
}  // namespace gravlok
