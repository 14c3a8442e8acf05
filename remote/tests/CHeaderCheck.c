/* The public headers are plain C: this file is compiled as C99/C11. */
#include "remote/Tarvo.h"

#include <stddef.h>

_Static_assert(sizeof(UIK) == 16, "a UIK is 16 bytes");
_Static_assert(sizeof(XInterfaceIfc) == 2 * sizeof(void*), "a reference is two words");
_Static_assert(offsetof(XFactoryVmt, instancedObject) == sizeof(XInterfaceVmt),
               "XFactory continues XInterface's vmt");
_Static_assert(sizeof(TARVO_TypeCodes) == 4, "type codes are u32");

static const TARVO_ArgType table[] = {
    {TARVO_TYPE_STRING, TARVO_DIR_IN, 0},
    {TARVO_TYPE_STRUCT, TARVO_DIR_IN | TARVO_DIR_OUT, TARVO_marshalFunction_UIK},
};

/* The number of entries of a table written in C. */
int tarvoCTableEntries(void)
{
    return (int)(sizeof table / sizeof table[0]);
}
