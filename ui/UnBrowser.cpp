#include "UnBrowser.h"

#include <QFile>
#include <QFont>
#include <QPalette>
#include <algorithm>
#include <cerrno>
#include <optional>

#include "Application.h"
#include "ConnectHandler.h"
#include "Directories.h"
#include "FileUri.h"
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

// A path as the user reads it; the bytes stay what the system uses.
QString Shown(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The directory lists take paths as text: a directory whose name is no valid text cannot be
// shown there, and another directory whose name reads alike must not be opened in its place.
QString DirectoryText(const std::string& directory) {
    QString text = Shown(directory);
    if (QFile::encodeName(text).toStdString() != directory) {
        throw gravlok::IoError(EINVAL);
    }
    return text;
}

// Runs `step`; the IoError it throws names `path`, so the user knows which file was meant.
template <class Step>
auto NamingPath(const std::string& path, Step step) {
    try {
        return step();
    } catch (const gravlok::IoError& error) {
        throw gravlok::IoError(
            error.ErrorNumber(),
            QStringLiteral("\"%1\": %2").arg(Shown(path), error.what()).toStdString());
    }
}

// "/d/level/" as "/d/level", to compare with a map's directory; the root stays "/".
std::filesystem::path WithoutTrailingSlash(const std::filesystem::path& path) {
    return path.has_filename() || !path.has_relative_path() ? path : path.parent_path();
}

}  // namespace

TForm2::TForm2(const QString& startDirectory)
    : DriveComboBox1(new gravlok::DriveComboBox(this)),
      DirectoryListBox1(new gravlok::DirectoryListBox(this)),
      FileListBox1(new gravlok::FileListBox(mapListContents_, this)) {
    using gravlok::BorderIcon;
    setWindowTitle(BrowserCaption);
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

std::filesystem::path FullPath(const std::string& path) {
    std::error_code unknown;
    const std::filesystem::path full = std::filesystem::absolute(path, unknown);
    return (unknown ? std::filesystem::path(path) : full).lexically_normal();
}

bool IsDirectory(const std::filesystem::path& path) {
    std::error_code unknown;
    return std::filesystem::is_directory(path, unknown);
}

void TForm2::OpenPath(const std::string& path) {
    const std::filesystem::path target = FullPath(path);
    const std::string& fullPath = target.native();
    if (IsDirectory(target)) {
        NamingPath(fullPath, [&] { DirectoryListBox1->SetDirectory(DirectoryText(fullPath)); });
        ShowBrowser();
        return;
    }
    const std::string directory = target.parent_path().native();
    const std::string name = target.filename().native();
    const std::string why = NamingPath(
        fullPath, [&] { return gravlok::WhyNotListed(directory, name, MapList.Mask()); });
    if (!why.empty()) {
        throw gravlok::IoError(EINVAL, QStringLiteral("\"%1\" %2")
                                           .arg(Shown(fullPath), QString::fromStdString(why))
                                           .toStdString());
    }
    NamingPath(fullPath, [&] { SelectMap(directory, name); });
    FileListBox1DblClick();
    // Pointed at to be seen: no waiting for a tick, which never comes while another program is
    // in front, such as the file manager the map was dropped from.
    if (Form1->isVisible()) {
        Form1->ShowAsSoonAsItCanDraw();
    }
}

void TForm2::OpenDropped(const std::vector<std::string>& uris) {
    std::vector<std::filesystem::path> directories;
    std::vector<std::filesystem::path> maps;
    for (const std::string& uri : uris) {
        const std::optional<std::string> path = LocalPathOfUri(uri);
        if (!path) {
            continue;
        }
        const std::filesystem::path target = WithoutTrailingSlash(FullPath(*path));
        if (IsDirectory(target)) {
            directories.push_back(target);
        } else if (gravlok::IsListed(target.parent_path().native(), target.filename().native(),
                                     MapList.Mask())) {
            maps.push_back(target);
        }
    }
    if (!directories.empty()) {
        const std::filesystem::path& directory = directories.front();
        OpenPath(directory.native());
        const auto inIt = std::ranges::find(maps, directory, &std::filesystem::path::parent_path);
        if (inIt != maps.end()) {
            NamingPath(inIt->native(),
                       [&] { SelectMap(directory.native(), inIt->filename().native()); });
        }
        return;
    }
    if (!maps.empty()) {
        OpenPath(maps.front().native());
        return;
    }
    if (uris.empty()) {
        return;
    }
    // Nothing to open: the first address says why.
    const std::optional<std::string> first = LocalPathOfUri(uris.front());
    if (!first) {
        throw gravlok::IoError(
            EINVAL,
            QStringLiteral("\"%1\" %2.")
                .arg(Shown(uris.front()), QString::fromStdString(WhyNoLocalPath(uris.front())))
                .toStdString());
    }
    OpenPath(*first);
}

void TForm2::ShowBrowser() {
    Form1->hide();
    show();
}

void TForm2::SelectMap(const std::string& directory, const std::string& name) {
    DirectoryListBox1->SetDirectory(DirectoryText(directory));
    // The list may not have caught up with a map made a moment ago.
    if (!MapList.SelectByName(name)) {
        FileListBox1->Refresh();
        if (!MapList.SelectByName(name)) {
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

void TForm2::FileListBox1KeyDown(gravlok::KeyPress& key) {
    // Enter, on the main keyboard or the keypad, opens the map as a double-click does.
    if (key.Key == Qt::Key_Return || key.Key == Qt::Key_Enter) {
        key.Handled = true;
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
