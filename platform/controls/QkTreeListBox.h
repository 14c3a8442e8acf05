// QkTreeListBox: a tree of text entries with an image for each state,
// children made on demand when an entry is first opened, and in-place
// editing of an entry's text that the owner may refuse or take back.
#pragma once

#include "platform/controls/QkLBoxEntry.h"
#include "platform/ui/Control.h"

#include <memory>
#include <unordered_map>

class QTreeView;

namespace qk {

class QkTreeModel;
class QkTreeView;

class QkTreeListBox : public Control {
public:
    static constexpr uint32_t LIST_APPEND = 0xFFFFFFFF;

    explicit QkTreeListBox(Window* parent, WinBits style = 0);
    ~QkTreeListBox() override;

    // A new entry under `parent` (null: at the first level) at `pos`.
    QkLBoxEntry* InsertEntry(const String& text, const Image& expanded, const Image& collapsed,
                             QkLBoxEntry* parent = nullptr, bool childrenOnDemand = false,
                             uint32_t pos = LIST_APPEND, uintptr_t userData = 0);
    // Removes the entry with all its children.
    void RemoveEntry(QkLBoxEntry* entry);
    void Clear();

    [[nodiscard]] QkLBoxEntry* First() const; // first entry of the first level
    [[nodiscard]] QkLBoxEntry* FirstChild(const QkLBoxEntry* parent) const;
    [[nodiscard]] QkLBoxEntry* NextSibling(const QkLBoxEntry* entry) const;
    [[nodiscard]] QkLBoxEntry* GetParent(const QkLBoxEntry* entry) const;
    [[nodiscard]] uint32_t GetChildCount(const QkLBoxEntry* parent) const; // null: first level
    [[nodiscard]] uint32_t GetEntryCount() const;                          // every entry
    [[nodiscard]] String GetEntryText(const QkLBoxEntry* entry) const;
    void SetEntryText(QkLBoxEntry* entry, const String& text);

    // Opening an entry with children on demand calls RequestingChilds first.
    bool Expand(QkLBoxEntry* entry);
    bool Collapse(QkLBoxEntry* entry);
    [[nodiscard]] bool IsExpanded(const QkLBoxEntry* entry) const;

    // Selection made by code; the select handler is not called.
    void Select(QkLBoxEntry* entry, bool select = true);
    [[nodiscard]] bool IsSelected(const QkLBoxEntry* entry) const;
    [[nodiscard]] QkLBoxEntry* FirstSelected() const;
    [[nodiscard]] QkLBoxEntry* GetCurEntry() const;

    void SetIndent(long pixels);
    void EnableInplaceEditing(bool enable) { m_inplaceEditing = enable; }
    // Starts editing the entry's text when editing is enabled and
    // EditingEntry allows it.
    void EditEntry(QkLBoxEntry* entry);
    // Ends an edit in progress: kept (EditedEntry decides) or cancelled.
    void EndEditing(bool cancel);
    [[nodiscard]] bool IsEditingActive() const;
    // The editor's text while editing; lets a host or a test type into it.
    void SetEditText(const String& text);

    // The entry at a point (pixels of the box), and whether the point is on
    // the entry's image.
    [[nodiscard]] QkLBoxEntry* GetEntry(Point pixel) const;
    [[nodiscard]] bool IsOnEntryImage(Point pixel) const;
    [[nodiscard]] Rectangle GetEntryRectPixel(const QkLBoxEntry* entry) const;

    // Overridables, called for what the user does.
    // A mouse button pressed on the box (pixels of the entries' area); the
    // base lets the tree handle it (select, open, drag). An override that
    // does not call it keeps the press from the tree.
    void MouseButtonDown(const MouseEvent& ev) override;
    virtual void RequestingChilds(QkLBoxEntry* parent);
    virtual void SelectHdl();
    virtual bool EditingEntry(QkLBoxEntry* entry);
    virtual bool EditedEntry(QkLBoxEntry* entry, const String& newText);
    // A key the box got first; true when it was used.
    virtual bool KeyInputUsed(const KeyEvent& ev);
    bool PreNotify(NotifyEvent& ev) override;

private:
    friend class QkTreeModel;
    friend class QkTreeView;
    [[nodiscard]] QkTreeView* View() const;
    [[nodiscard]] QkLBoxEntry* EntryOf(const QStandardItem* item) const;
    void FetchChildren(QkLBoxEntry* entry);
    void UpdateImage(QkLBoxEntry* entry, bool expanded);
    void Forget(QStandardItem* item);
    // Called by the model when an edit is committed.
    bool CommitEdit(QStandardItem* item, const String& text);

    std::unique_ptr<QkTreeModel> m_model;
    std::unordered_map<const QStandardItem*, std::unique_ptr<QkLBoxEntry>> m_entries;
    bool m_inplaceEditing = false;
    bool m_settingSelection = false;
    bool m_mousePassedOn = false;
};

} // namespace qk
