#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "Application.h"

namespace gravlok {

// Collects the error boxes the application shows while it exists, instead of showing them.
class ErrorBoxRecorder {
  public:
    struct Box {
        QString caption;
        QString text;
    };

    ErrorBoxRecorder() {
        Application::Instance()->SetErrorBoxRecorder(
            [this](const QString& caption, const QString& text) {
                boxes.push_back({caption, text});
                if (onBox) {
                    onBox();
                }
            });
    }
    ~ErrorBoxRecorder() { Application::Instance()->SetErrorBoxRecorder({}); }
    ErrorBoxRecorder(const ErrorBoxRecorder&) = delete;
    ErrorBoxRecorder& operator=(const ErrorBoxRecorder&) = delete;

    std::vector<QString> Texts() const {
        std::vector<QString> texts;
        for (const Box& box : boxes) {
            texts.push_back(box.text);
        }
        return texts;
    }

    std::vector<Box> boxes;
    // Runs as each box is shown, to look at what the program shows behind it.
    std::function<void()> onBox;
};

}  // namespace gravlok
