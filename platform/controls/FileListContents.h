#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace gravlok {

// What a file list shows and edits: the entries of one directory that match a mask, in order,
// with at most one of them selected (-1 for none). Its owner keeps it; the list box holds it.
class FileListContents {
  public:
    virtual ~FileListContents() = default;

    virtual const std::string& Directory() const = 0;
    // Reads the entries of `directory` with nothing selected; when it cannot be read the contents
    // stay as they were and the error is thrown.
    virtual void SetDirectory(const std::string& directory) = 0;
    virtual const std::string& Mask() const = 0;
    // Re-reads the directory with the mask; throws as SetDirectory does.
    virtual void SetMask(const std::string& mask) = 0;
    // Reads the entries again, keeping the selected name selected; throws as SetDirectory does.
    virtual void Refresh() = 0;
    // Takes what the directory now holds under each of the names, which changed on disk, in
    // place; throws nothing.
    virtual void Follow(const std::vector<std::string>& names) = 0;
    // Whoever shows the entries is told of each one inserted (true) or taken out (false) in
    // place, with its position, by Follow or by a change of selection; the lists read whole
    // are not told.
    using EntryListener = std::function<void(int position, bool inserted)>;
    virtual void SetEntryListener(EntryListener listener) = 0;
    virtual const std::vector<std::string>& Entries() const = 0;
    virtual int Selection() const = 0;
    // A position outside the entries leaves nothing selected.
    virtual void SetSelection(int position) = 0;
};

// The contents of any list type with those members, without it knowing of list boxes.
template <class List>
class FileListContentsOf final : public FileListContents {
  public:
    explicit FileListContentsOf(List& list) : list_(list) {}

    const std::string& Directory() const override { return list_.Directory(); }
    void SetDirectory(const std::string& directory) override {
        // Read into a copy, so a directory that cannot be read takes nothing away.
        List next = list_;
        next.SetDirectory(directory);
        list_ = std::move(next);
    }
    const std::string& Mask() const override { return list_.Mask(); }
    void SetMask(const std::string& mask) override { list_.SetMask(mask); }
    void Refresh() override { list_.Refresh(); }
    void Follow(const std::vector<std::string>& names) override { list_.Follow(names); }
    void SetEntryListener(EntryListener listener) override {
        list_.OnEntryChanged = std::move(listener);
    }
    const std::vector<std::string>& Entries() const override { return list_.Entries(); }
    int Selection() const override { return list_.Selection(); }
    void SetSelection(int position) override { list_.SetSelection(position); }

  private:
    List& list_;
};

}  // namespace gravlok
