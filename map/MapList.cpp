/*
 * Keeps one directory's map names, in ListMapFiles order, together with at most one selected
 * position. SetDirectory, SetMask and Refresh replace the whole list through ListMapFiles. Follow
 * changes single names in place through Insert and Remove, which shift the selection and report
 * each change to OnEntryChanged. An entry whose map has gone stays while it is selected, marked by
 * selectedGone_, and SetSelection removes it once the selection leaves it.
 */
#include "MapList.h"

#include <algorithm>

#include "MapDirectory.h"

namespace gravlok {

std::string JoinPath(const std::string& directory, const std::string& name) {
    if (!directory.empty() && directory.back() == '/') {
        return directory + name;
    }
    return directory + "/" + name;
}

void MapList::SetDirectory(const std::string& directory) {
    directory_ = directory;
    ReadEntries();
}

void MapList::SetMask(const std::string& mask) {
    mask_ = mask;
    ReadEntries();
}

// The list is emptied before ListMapFiles runs, so a throw leaves it empty with nothing selected.
void MapList::ReadEntries() {
    entries_.clear();
    selection_ = NoSelection;
    selectedGone_ = false;
    entries_ = ListMapFiles(directory_, mask_);
}

bool MapList::SelectByName(const std::string& name) {
    const auto found = std::find(entries_.begin(), entries_.end(), name);
    SetSelection(found == entries_.end() ? NoSelection
                                         : static_cast<int>(found - entries_.begin()));
    return selection_ != NoSelection;
}

void MapList::Refresh() {
    // The name is copied before entries_ is replaced. entries_ is assigned only after ListMapFiles
    // returns, so a throw leaves the list and the selection as they were.
    const std::string selected =
        selection_ == NoSelection ? std::string() : entries_[static_cast<std::size_t>(selection_)];
    entries_ = ListMapFiles(directory_, mask_);
    selection_ = NoSelection;
    selectedGone_ = false;
    if (selected.empty() || SelectByName(selected)) {
        return;
    }
    // A selected name no longer on disk goes back in at its sorted place, selected, and marked
    // gone.
    selection_ = PlaceOf(selected);
    entries_.insert(entries_.begin() + selection_, selected);
    selectedGone_ = true;
}

int MapList::PlaceOf(const std::string& name) const {
    // This binary search relies on entries_ being kept sorted by ListedBefore, so every change
    // must keep that order.
    return static_cast<int>(std::lower_bound(entries_.begin(), entries_.end(), name, ListedBefore) -
                            entries_.begin());
}

void MapList::Insert(int position, const std::string& name) {
    entries_.insert(entries_.begin() + position, name);
    if (selection_ >= position) {
        ++selection_;
    }
    if (OnEntryChanged) {
        OnEntryChanged(position, true);
    }
}

void MapList::Remove(int position) {
    entries_.erase(entries_.begin() + position);
    if (selection_ > position) {
        --selection_;
    }
    if (OnEntryChanged) {
        OnEntryChanged(position, false);
    }
}

void MapList::Follow(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const int place = PlaceOf(name);
        const bool present = place < Count() && entries_[static_cast<std::size_t>(place)] == name;
        const bool listed = IsListed(directory_, name, mask_);
        if (listed && !present) {
            Insert(place, name);
        } else if (present && place == selection_) {
            selectedGone_ = !listed;
        } else if (present && !listed) {
            Remove(place);
        }
    }
}

void MapList::SetSelection(int position) {
    const int next = (position >= 0 && position < Count()) ? position : NoSelection;
    // The gone entry is removed after selection_ moves on, so Remove shifts the new position down
    // when that position lies past the removed entry.
    if (!selectedGone_ || next == selection_) {
        selection_ = next;
        return;
    }
    const int gone = selection_;
    selectedGone_ = false;
    selection_ = next;
    Remove(gone);
}

std::string MapList::CurrentMapPath() const {
    if (selection_ == NoSelection) {
        return {};
    }
    return JoinPath(directory_, entries_[static_cast<std::size_t>(selection_)]);
}

int MapList::PreviousPosition() const {
    if (entries_.empty()) {
        return NoSelection;
    }
    return selection_ <= 0 ? Count() - 1 : selection_ - 1;
}

int MapList::NextPosition() const {
    if (entries_.empty()) {
        return NoSelection;
    }
    return selection_ < Count() - 1 ? selection_ + 1 : 0;
}

}  // namespace gravlok
