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

void MapList::ReadEntries() {
    entries_.clear();
    selection_ = NoSelection;
    entries_ = ListMapFiles(directory_, mask_);
}

bool MapList::SelectByName(const std::string& name) {
    const auto found = std::find(entries_.begin(), entries_.end(), name);
    SetSelection(found == entries_.end() ? NoSelection
                                         : static_cast<int>(found - entries_.begin()));
    return selection_ != NoSelection;
}

void MapList::Refresh() {
    const std::string selected =
        selection_ == NoSelection ? std::string() : entries_[static_cast<std::size_t>(selection_)];
    entries_ = ListMapFiles(directory_, mask_);
    SelectByName(selected);
}

void MapList::SetSelection(int position) {
    selection_ = (position >= 0 && position < Count()) ? position : NoSelection;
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
