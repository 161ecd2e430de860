#pragma once

#include <string>
#include <vector>

namespace gravlok {

// The map files of one directory in display order, with at most one of them selected.
class MapList {
  public:
    static constexpr const char* DefaultMask = "*.qvl";
    static constexpr int NoSelection = -1;

    MapList() = default;

    const std::string& Directory() const { return directory_; }
    // Shows the maps of `directory` (a full path) with nothing selected. When the directory
    // cannot be read, the list is left empty and the IoError is thrown.
    void SetDirectory(const std::string& directory);

    const std::string& Mask() const { return mask_; }
    // Wildcard patterns separated by ";", matched without regard to case. Re-reads the entries.
    void SetMask(const std::string& mask);

    const std::vector<std::string>& Entries() const { return entries_; }
    int Count() const { return static_cast<int>(entries_.size()); }

    int Selection() const { return selection_; }
    // A position outside the entries leaves nothing selected.
    void SetSelection(int position);

    // Selects the entry called `name` (exactly, bytes for bytes); returns false and leaves
    // nothing selected when there is none.
    bool SelectByName(const std::string& name);

    // Reads the entries of the directory again, keeping the selected name selected; a selected
    // map that has gone leaves nothing selected. When the directory cannot be read the list
    // stays as it was and the IoError is thrown.
    void Refresh();

    // The selected map's full path, or "" when nothing is selected.
    std::string CurrentMapPath() const;

    // One entry up, wrapping from the first entry (or from none) to the last.
    void SelectPreviousMap() { SetSelection(PreviousPosition()); }
    // One entry down, wrapping from the last entry to the first.
    void SelectNextMap() { SetSelection(NextPosition()); }
    // The positions those steps select; NoSelection in an empty list.
    int PreviousPosition() const;
    int NextPosition() const;

  private:
    void ReadEntries();

    std::string directory_;
    std::string mask_ = DefaultMask;
    std::vector<std::string> entries_;
    int selection_ = NoSelection;
};

// `directory` and `name` joined by one "/"; a directory that already ends in "/" (the root)
// gets none added.
std::string JoinPath(const std::string& directory, const std::string& name);

}  // namespace gravlok
