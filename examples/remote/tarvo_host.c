/* tarvo_host: a C host of libtarvo. It offers an object through a factory
 * written in C, creates the object through the factory's vmt, calls it, and
 * passes strings and sequences as the protocol's handles. (Calls between
 * processes need an environment and a connection; this host stays in one
 * process.) */
#include "remote/Tarvo.h"

#include <stdio.h>
#include <string.h>

/* ----------------------------------------------------------- the object */
/* A counter: XInterface plus method 5, add. */
static const UIK UIK_XCounter = {0x5EC0, 1, 2, 3, 4};

typedef struct CounterVmt {
    XInterfaceVmt base;
    int (*add)(void* object, int32_t delta, int32_t* total);
} CounterVmt;

typedef struct Counter {
    int refs;
    int32_t total;
} Counter;

static const CounterVmt counterVmt;

static int counterQuery(void* object, const UIK* uik, XInterfaceIfc* out)
{
    if (!TARVO_isequalUIK(uik, &UIK_XCounter) && !TARVO_isequalUIK(uik, &UIK_XInterface))
        return 0;
    ++((Counter*)object)->refs;
    out->object = object;
    out->vmt = &counterVmt.base;
    return 1;
}

static int counterAcquire(void* object)
{
    return ++((Counter*)object)->refs;
}

static int counterRelease(void* object)
{
    return --((Counter*)object)->refs;
}

static int counterAdd(void* object, int32_t delta, int32_t* total)
{
    *total = ((Counter*)object)->total += delta;
    return 1;
}

static const CounterVmt counterVmt = {{counterQuery, counterAcquire, counterRelease}, counterAdd};

/* ---------------------------------------------------------- the factory */
static Counter theCounter = {0, 0};

static int factoryQuery(void* object, const UIK* uik, XInterfaceIfc* out)
{
    (void)object, (void)uik, (void)out;
    return 0;
}

static int factoryCount(void* object)
{
    (void)object;
    return 1;
}

static int factoryMake(void* object, const OTarvoString* name, XInterfaceIfc* referenceIn,
                       const UIK* uik, XInterfaceIfc* out)
{
    const char* text = TARVO_getString(*name);
    (void)object, (void)referenceIn;
    if (!text || strcmp(text, "demo.counter") != 0)
        return 0;
    return counterQuery(&theCounter, uik, out);
}

static const XFactoryVmt factoryVmt = {{factoryQuery, factoryCount, factoryCount}, factoryMake};

int main(void)
{
    XFactoryIfc factory = {NULL, &factoryVmt};
    OTarvoString name = TARVO_newConstString("demo.counter");
    XInterfaceIfc counter = {NULL, NULL};
    int32_t total = 0;
    const int32_t numbers[] = {3, 4, 5};
    OTarvoSeqImpl* seq;
    uint32_t i;

    /* Interfaces are known by UIK: the built-in ones are registered already. */
    printf("XFactory registered: %s\n", TARVO_getVmt(&UIK_XFactory) ? "yes" : "no");
    TARVO_registerInterface(&UIK_XCounter, &counterVmt.base, NULL);

    if (!factory.vmt->instancedObject(factory.object, &name, NULL, &UIK_XCounter, &counter)) {
        printf("no counter\n");
        return 1;
    }
    printf("created %s, counter held %d time(s)\n", TARVO_getString(name), theCounter.refs);

    /* A sequence the host borrows to the call, element by element. */
    seq = TARVO_newConstSeq(numbers, sizeof numbers[0], TARVO_TYPE_LONG, 3, NULL);
    for (i = 0; i < TARVO_getLengthSeq(seq); ++i)
        ((const CounterVmt*)counter.vmt)
            ->add(counter.object, ((int32_t*)TARVO_getPointerSeq(seq))[i], &total);
    printf("added %u numbers: total %d\n", TARVO_getLengthSeq(seq), total);

    /* Growing takes a copy of the borrowed numbers and zero-fills. */
    TARVO_setLengthSeq(seq, 5);
    printf("grown to %u: last %d, own copy %s\n", TARVO_getLengthSeq(seq),
           ((int32_t*)TARVO_getPointerSeq(seq))[4],
           TARVO_getPointerSeq(seq) != (void*)numbers ? "yes" : "no");

    counter.vmt->release(counter.object);
    printf("released, counter held %d time(s)\n", theCounter.refs);
    TARVO_deleteSeq(seq);
    TARVO_deleteString(name);
    return 0;
}
