#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTest>
#include <string>

#include "Application.h"
#include "Directories.h"
#include "ErrorBoxRecorder.h"
#include "MapCells.h"
#include "StartUp.h"
#include "TempDir.h"
#include "TileCodes.h"
#include "UnBrowser.h"
#include "UnMain.h"

namespace gravlok {

// A whole map of one code byte, with the map format's CR LF line ends.
inline std::string FullMap(char code) {
    std::string text;
    for (int row = 0; row < MapHeight; ++row) {
        text += std::string(MapWidth, code) + "\r\n";
    }
    return text;
}

inline MapCells Uniform(char code) {
    MapCells cells;
    for (std::size_t index = 0; index < MapCellCount; ++index) {
        cells.SetIndex(index, TileIndexOf(static_cast<std::uint8_t>(code)));
    }
    return cells;
}

// Both windows built as the program builds them, in a directory of three maps made of the code
// bytes '1', '2' and '3'; the error boxes are recorded.
class ViewerFixture : public testing::Test {
  protected:
    ViewerFixture() : previousDirectory_(QDir::currentPath()) {
        maps.Write("a.qvl", FullMap('1'));
        maps.Write("B.qvl", FullMap('2'));
        maps.Write("c.qvl", FullMap('3'));
        QDir::setCurrent(QString::fromStdString(maps.Path()));
        Application::Instance()->SetActive(true);
        CreateWindows(App(), CurrentDirectory());  // as main() opens the working directory
    }
    ~ViewerFixture() override {
        delete Form1;
        Form1 = nullptr;
        delete Form2;
        Form2 = nullptr;
        QDir::setCurrent(previousDirectory_);
    }

    static Application& App() { return *Application::Instance(); }
    static FileListBox& Files() { return *Form2->FileListBox1; }

    // Selects the map at `position` and opens it as a double-click in the browser does.
    void OpenMap(int position) {
        Files().SetItemIndex(position);
        Form2->FileListBox1DblClick();
        ASSERT_TRUE(QTest::qWaitFor([] { return Form1->DXDraw->Initialized(); }));
    }

    // A key, then what the event loop does next: the read the key asked for waits for the
    // events already queued, and runs once they are delivered.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(Form1, key, modifiers);
        QCoreApplication::sendPostedEvents();
    }
    // Only the key's own event: QtTest presses the modifiers first, and each of them reloads.
    void PressAlone(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(Form1, &press);
        QCoreApplication::sendPostedEvents();
    }

    TempDir maps;
    ErrorBoxRecorder errors;

  private:
    QString previousDirectory_;
};

}  // namespace gravlok
