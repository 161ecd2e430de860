#include "UnBrowser.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPalette>
#include <cerrno>

#include "Application.h"
#include "ConnectHandler.h"
#include "Directories.h"
#include "IoError.h"
#include "MapDirectory.h"
#include "UnMain.h"
#include "WindowColors.h"
#include "WindowFont.h"

TForm2* Form2 = nullptr;

namespace {

const QString BrowserCaption = QStringLiteral("Zizoziva FullScreen Map Browser");
constexpr int ControlFontPoints = 8;
constexpr int DirectoryItemHeight = 16;
constexpr int FileItemHeight = 13;

// The file-system controls' look: grey background, yellow text.
void SetControlLook(QWidget& control) {
    QPalette colours = control.palette();
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button}) {
        colours.setColor(role, gravlok::clBtnShadow);
    }
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        colours.setColor(role, gravlok::clYellow);
    }
    control.setPalette(colours);
    control.setAutoFillBackground(true);
    control.setFont(QFont(WindowFontFamily, ControlFontPoints));
}

std::string ToPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Runs `step`; the IoError it throws names `path`, so the user knows which file was meant.
template <class Step>
auto NamingPath(const QString& path, Step step) {
    try {
        return step();
    } catch (const gravlok::IoError& error) {
        throw gravlok::IoError(error.ErrorNumber(),
                               QStringLiteral("\"%1\": %2").arg(path, error.what()).toStdString());
    }
}

}  // namespace

TForm2::TForm2(const QString& startDirectory)
    : DriveComboBox1(new gravlok::DriveComboBox(this)),
      DirectoryListBox1(new gravlok::DirectoryListBox(this)),
      FileListBox1(new gravlok::FileListBox(mapListContents_, this)) {
    using gravlok::BorderIcon;
    SetCaption(BrowserCaption);
    SetColor(gravlok::clBtnFace);
    setFont(QFont(WindowFontFamily, ControlFontPoints));
    SetBorderIcons(BorderIcon::biSystemMenu | BorderIcon::biMinimize);
    SetBorderStyle(gravlok::BorderStyle::bsSingle);
    SetClientSize(312, 272);
    SetPosition(431, 244);

    DriveComboBox1->setGeometry(8, 8, 145, 19);
    DirectoryListBox1->setGeometry(8, 32, 145, 233);
    DirectoryListBox1->SetItemHeight(DirectoryItemHeight);
    FileListBox1->setGeometry(160, 8, 145, 257);
    FileListBox1->SetItemHeight(FileItemHeight);
    for (QWidget* control :
         std::initializer_list<QWidget*>{DriveComboBox1, DirectoryListBox1, FileListBox1}) {
        SetControlLook(*control);
    }

    DriveComboBox1->SetDirList(DirectoryListBox1);
    DirectoryListBox1->SetFileList(FileListBox1);
    gravlok::ConnectHandler(FileListBox1, &gravlok::FileListBox::OnDblClick, this,
                            &TForm2::FileListBox1DblClick);
    gravlok::ConnectHandler(FileListBox1, &gravlok::FileListBox::OnKeyDown, this,
                            &TForm2::FileListBox1KeyDown);
    OpenStartDirectory(startDirectory);
}

void TForm2::OpenStartDirectory(const QString& startDirectory) {
    try {
        DirectoryListBox1->SetDirectory(startDirectory);
    } catch (...) {
        // No box may open while the windows are being built. A start directory that has been
        // deleted leaves the browser at its nearest parent that can be opened.
        if (gravlok::Application* application = gravlok::Application::Instance()) {
            application->ShowExceptionLater(std::current_exception());
        }
        try {
            DirectoryListBox1->SetDirectory(gravlok::NearestOpenableParent(startDirectory));
        } catch (...) {
            // Nothing nearer can be read either: the lists stay empty, as the box has said.
        }
    }
}

void TForm2::OpenPath(const QString& path) {
    const QFileInfo target(path);
    const QString fullPath = target.absoluteFilePath();
    if (target.isDir()) {
        NamingPath(fullPath, [&] { DirectoryListBox1->SetDirectory(fullPath); });
        ShowBrowser();
        return;
    }
    const std::string why = NamingPath(fullPath, [&] {
        return gravlok::WhyNotListed(ToPath(target.absolutePath()), ToPath(target.fileName()),
                                     MapList.Mask());
    });
    if (!why.empty()) {
        throw gravlok::IoError(
            EINVAL,
            QStringLiteral("\"%1\" %2").arg(fullPath, QString::fromStdString(why)).toStdString());
    }
    NamingPath(fullPath, [&] { SelectMap(target.absolutePath(), target.fileName()); });
    FileListBox1DblClick();
}

void TForm2::ShowBrowser() {
    Form1->hide();
    show();
}

void TForm2::SelectMap(const QString& directory, const QString& name) {
    DirectoryListBox1->SetDirectory(directory);
    // The list may not have caught up with a map made a moment ago.
    if (!MapList.SelectByName(ToPath(name))) {
        FileListBox1->Refresh();
        if (!MapList.SelectByName(ToPath(name))) {
            throw gravlok::IoError(ENOENT);
        }
    }
    FileListBox1->ShowSelection();
}

void TForm2::FileListBox1DblClick() {
    // The error box has said why the list now shows another directory; the user chooses again.
    if (DirectoryListBox1->FallBackIfGone()) {
        return;
    }
    Form1->LoadMap(CurrentMapPath());
    hide();
    Form1->show();
}

void TForm2::FileListBox1KeyDown(gravlok::KeyCode& key, gravlok::ShiftState /*shift*/) {
    if (key == gravlok::KeyReturn) {
        key = gravlok::KeyNone;
        FileListBox1DblClick();
    }
}

void TForm2::SelectPreviousMap() {
    MapList.SelectPreviousMap();
    FileListBox1->ShowSelection();
}

void TForm2::SelectNextMap() {
    MapList.SelectNextMap();
    FileListBox1->ShowSelection();
}
