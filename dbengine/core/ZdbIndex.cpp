// ZdbIndex: the index base.
//
// Invariant: the index is on its table's list from construction to Delete().
#include "dbengine/core/ZdbIndex.h"

#include "dbengine/core/ZdbTable.h"

namespace qk {

// Both column sets start empty, and the index goes on its table's list before any driver code
// runs.
ZdbIndex::ZdbIndex(ZdbTable& table)
    : m_table(table), xColumns(std::make_shared<ZdbColumns>()),
      xStoredColumns(std::make_shared<ZdbColumns>())
{
    m_table.RegisterIndex(this);
}

ZdbIndex::~ZdbIndex() = default;

// Only a name with exactly two dot-separated tokens is split, so "dbo.IX1" gives owner "dbo" and
// name "IX1". "a.b.c" becomes the whole name, and aOwner keeps its earlier value.
void ZdbIndex::SetNames(const String& name)
{
    if (name.GetTokenCount('.') == 2) {
        aOwner = name.GetToken(0, '.');
        aName = name.GetToken(1, '.');
    } else {
        aName = name;
    }
}

// No driver call happens here. The index only becomes open, and CreateImpl runs later from Update
// once columns have been added.
bool ZdbIndex::Create(const String& name)
{
    if (bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    m_status.Clear();
    SetNames(name);
    bOpen = true;
    return true;
}

bool ZdbIndex::Open(const String& name)
{
    if (bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    SetNames(name);
    return Open();
}

bool ZdbIndex::Open()
{
    if (bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    m_status.Clear();
    // The driver's OpenImpl result decides whether the index counts as open.
    bOpen = OpenImpl();
    return bOpen;
}

bool ZdbIndex::Close()
{
    if (!bOpen)
        return true;
    bOpen = false;
    // Fresh objects are assigned instead of clearing the shared ones, so holders of the earlier
    // column references keep their contents.
    xColumns = std::make_shared<ZdbColumns>();
    xStoredColumns = std::make_shared<ZdbColumns>();
    m_status.Clear();
    return true;
}

void ZdbIndex::Delete()
{
    m_table.UnregisterIndex(this);
    // The index is taken off its table's list before it destroys itself, so it must not be touched
    // after this call.
    delete this;
}

bool ZdbIndex::Update()
{
    if (!bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    // Example: three columns edited with one or none stored means the index is new. CreateImpl
    // runs, and the edited set is copied as the stored set.
    const bool isNew = xColumns->Count() > 1 && xStoredColumns->Count() <= 1;
    if (isNew) {
        if (!CreateImpl())
            return false;
        xStoredColumns = std::make_shared<ZdbColumns>(*xColumns);
        return true;
    }
    // Stored columns equal to the edited ones need no driver work.
    if (xStoredColumns->Count() <= 1 || *xColumns == *xStoredColumns)
        return true;
    // A changed column set is rewritten by dropping and creating again. If either step fails, the
    // stored set is left as it was.
    if (!DropImpl() || !CreateImpl())
        return false;
    xStoredColumns = std::make_shared<ZdbColumns>(*xColumns);
    return true;
}

bool ZdbIndex::Drop(const String& name)
{
    if (bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    SetNames(name);
    // Marking the index open lets the named drop pass Drop()'s open check without opening it
    // through the driver.
    bOpen = true;
    return Drop();
}

bool ZdbIndex::Drop()
{
    if (!bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    if (!DropImpl())
        return false;
    // Close resets both column sets after the driver has dropped the index.
    Close();
    return true;
}

} // namespace qk
