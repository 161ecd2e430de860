#pragma once

#include <functional>
#include <string>
#include <vector>

namespace gravlok {

// The map files of one directory in display order, with at most one of them selected. It follows
// the directory in place, and never takes the selected map away from under the user: when the
// selected map goes from the disk, its entry stays, selected, until the selection moves away.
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
    // A position outside the entries leaves nothing selected. Moving away from an entry whose map
    // has gone takes that entry out.
    void SetSelection(int position);
    // Whether the selected entry's map has gone from the directory (it stays until the selection
    // moves away).
    bool SelectedGone() const { return selectedGone_; }

    // Selects the entry called `name` (exactly, bytes for bytes); returns false and leaves
    // nothing selected when there is none.
    bool SelectByName(const std::string& name);

    // Reads the entries of the directory again, keeping the selected name selected, also when its
    // map has gone. When the directory cannot be read the list stays as it was and the IoError is
    // thrown.
    void Refresh();

    // Takes what the directory now holds under each of `names`, which changed on disk, and
    // nothing else: a map that came is inserted at its place in the order, an entry whose map
    // went is taken out, except the selected one (see SelectedGone). A map that comes back under
    // the selected entry's name is that entry again. Throws nothing.
    void Follow(const std::vector<std::string>& names);

    // Told of each entry inserted (true) or taken out (false) in place, by Follow or by the
    // selection moving away from an entry whose map has gone, with its position then; not of
    // the lists read whole (SetDirectory, SetMask, Refresh).
    std::function<void(int position, bool inserted)> OnEntryChanged;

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
    // Where `name` is or would go in the order.
    int PlaceOf(const std::string& name) const;
    void Insert(int position, const std::string& name);
    void Remove(int position);

    std::string directory_;
    std::string mask_ = DefaultMask;
    std::vector<std::string> entries_;
    int selection_ = NoSelection;
    bool selectedGone_ = false;
};

// `directory` and `name` joined by one "/"; a directory that already ends in "/" (the root)
// gets none added.
std::string JoinPath(const std::string& directory, const std::string& name);

}  // namespace gravlok
