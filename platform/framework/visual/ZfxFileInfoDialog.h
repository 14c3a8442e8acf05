// ZfxFileInfoDialog: the properties of one file: name, kind, folder, size,
// last change, and whether it may be written. Unless it is shown read-only,
// OK applies a changed write protection (Apply).
#pragma once

#include "platform/ui/Dialog.h"

#include <array>
#include <memory>

namespace qk {

class CheckBox;
class FixedText;

class ZfxFileInfoDialog : public ModalDialog {
public:
    enum Field : size_t { NAME, TYPE, FOLDER, SIZE, MODIFIED, FIELD_COUNT };

    // `readOnly`: the write protection is shown but cannot be changed.
    ZfxFileInfoDialog(Window* parent, const String& file, bool readOnly);
    ~ZfxFileInfoDialog() override;

    // False when the file could not be examined (the dialog shows its name).
    [[nodiscard]] bool IsFileKnown() const { return m_known; }
    [[nodiscard]] String GetFieldText(Field field) const;
    [[nodiscard]] bool IsWriteProtected() const;
    void SetWriteProtected(bool on);
    // Makes the file's write protection what the dialog shows (all write
    // permissions off, or the owner's on); false when that failed.
    bool Apply();

    // "12,345 bytes" (with "1.2 MB (...)" before it from 1 KB up).
    [[nodiscard]] static String SizeText(uint64_t bytes);

private:
    String m_file;
    bool m_known = false;
    bool m_wasProtected = false;
    std::array<std::unique_ptr<FixedText>, FIELD_COUNT> m_labels;
    std::array<std::unique_ptr<FixedText>, FIELD_COUNT> m_values;
    std::unique_ptr<CheckBox> m_protect;
    std::unique_ptr<Control> m_ok;
    std::unique_ptr<Control> m_cancel;
};

} // namespace qk
