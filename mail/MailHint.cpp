// MailHint: its run-time type record.
#include "mail/MailHint.h"

namespace qk {

ZFX_IMPL_TYPE(MailHint, ZfxHint);

} // namespace qk
