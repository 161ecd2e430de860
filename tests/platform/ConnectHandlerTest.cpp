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
    void KeyDown(KeyCode& key, ShiftState shift) {
        calls += shift.testFlag(ShiftKey::Alt) ? "alt " : "key ";
        key = KeyNone;
    }
    void Closing() { calls += "close "; }
    std::string calls;
};

TEST(ConnectHandler, PassesWhatTheHandlerTakesAndWhatItChangesComesBack) {
    HandlerForm form;
    ConnectHandler(&form, &Form::OnKeyDown, &form, &HandlerForm::KeyDown);
    ConnectHandler(&form, &Form::OnClose, &form, &HandlerForm::Closing);
    KeyCode key = KeyReturn;
    emit form.OnKeyDown(key, ShiftKey::Alt);
    EXPECT_EQ(key, KeyNone);
    CloseAction action = CloseAction::caHide;
    emit form.OnClose(action);
    EXPECT_EQ(form.calls, "alt close ");
}

TEST(ConnectHandler, AFailingHandlerEndsInTheErrorBoxBeforeTheSignalReturns) {
    ErrorBoxRecorder recorder;
    Form form;
    std::string calls;
    ConnectHandler(&form, &Form::OnKeyDown, &form, [&](KeyCode&, ShiftState) {
        calls += "first ";
        throw IoError(ENOENT);
    });
    ConnectHandler(&form, &Form::OnKeyDown, &form, [&] {
        EXPECT_EQ(recorder.boxes.size(), 1u) << "the box comes before the next handler";
        calls += "second ";
    });
    KeyCode key = KeyNext;
    EXPECT_NO_THROW(emit form.OnKeyDown(key, {}));
    EXPECT_EQ(calls, "first second ");
    EXPECT_EQ(recorder.Texts(), std::vector<QString>{QStringLiteral("File not found.")});
}

}  // namespace
}  // namespace gravlok
