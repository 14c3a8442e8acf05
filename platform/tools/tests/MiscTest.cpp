// Tests of Library, Link, the application-data slots, QkRefBase, QkLockBytes
// and LightMutex.
#include "platform/tools/AppData.h"
#include "platform/tools/Library.h"
#include "platform/tools/LightMutex.h"
#include "platform/tools/Link.h"
#include "platform/tools/QkLockBytes.h"
#include "platform/tools/QkRefBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

using namespace qk;

// Loads the maths library by its versioned name and resolves `cos` through the templated
// GetFunction, which returns a typed pointer that is called directly; cos(0.0) must give exactly
// 1.0.
TEST(Library, LoadsAndResolvesByName)
{
    Library m("libm.so.6");
    ASSERT_TRUE(m.IsLoaded()) << m.GetErrorText();
    auto cosine = m.GetFunction<double (*)(double)>("cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);

    // A failed lookup must leave an error text, and the next successful lookup must clear it
    // again, so the text only describes the latest call.
    EXPECT_EQ(m.GetFunction("no_such_function_here"), nullptr);
    EXPECT_NE(m.GetErrorText(), "");
    EXPECT_NE(m.GetFunction("sin"), nullptr);
    EXPECT_EQ(m.GetErrorText(), "");

    // After the move the source must report not loaded and resolve nothing, so only `moved` holds
    // the library handle.
    Library moved = std::move(m);
    EXPECT_TRUE(moved.IsLoaded());
    EXPECT_FALSE(m.IsLoaded());
    EXPECT_EQ(m.GetFunction("cos"), nullptr);
}

TEST(Library, MissingLibraryIsAnOrdinaryFailure)
{
    // The names cover an unknown library, a path into a missing folder, an empty name and an
    // existing file that is no shared library; each must fail without throwing, leave an error
    // text and resolve nothing.
    for (const char* name :
         {"libdoes-not-exist-qk.so", "/nonexistent/dir/libx.so", "", "/etc/hostname"}) {
        Library lib(name);
        EXPECT_FALSE(lib.IsLoaded()) << name;
        EXPECT_NE(lib.GetErrorText(), "") << name;
        EXPECT_EQ(lib.GetFunction("anything"), nullptr);
    }
}

namespace {
// Member target for Link::Make: it counts its calls and returns twice the int behind the pointer,
// so calling with 21 gives 42 and one call.
struct Handler {
    int calls = 0;
    long OnValue(int* v)
    {
        ++calls;
        return *v * 2;
    }
};
} // namespace

TEST(Link, EmptyLinksAreNotCalled)
{
    // An empty Link must report unset and have Call return 0 without calling anything.
    Link empty;
    EXPECT_FALSE(empty.IsSet());
    EXPECT_EQ(empty.Call(nullptr), 0);

    Handler h;
    const Link member = Link::Make<&Handler::OnValue>(&h);
    ASSERT_TRUE(member.IsSet());
    int v = 21;
    EXPECT_EQ(member.Call(&v), 42);
    EXPECT_EQ(h.calls, 1);
    // Links to the same member on the same object compare equal; the same member on a different
    // object must not.
    EXPECT_EQ(member, Link::Make<&Handler::OnValue>(&h));
    Handler other;
    EXPECT_FALSE(member == Link::Make<&Handler::OnValue>(&other));

    long seen = 0;
    // A capturing lambda that takes void* and returns long is held the same way; Clear puts the
    // link back to unset.
    Link lambda([&seen](void* p) {
        seen = *static_cast<int*>(p);
        return 7L;
    });
    EXPECT_TRUE(lambda.IsSet());
    EXPECT_EQ(lambda.Call(&v), 7);
    EXPECT_EQ(seen, 21);
    lambda.Clear();
    EXPECT_FALSE(lambda.IsSet());
}

TEST(AppData, SlotsAreProcessWide)
{
    int a = 1, b = 2;
    // Slots 24 and 63 are accepted and 64 is ignored, so valid slots stop at 63; the second thread
    // sees slot 24 set, so slots are shared across threads rather than per thread; they are reset
    // to null at the end because they outlive the test.
    SetAppData(24, &a);
    SetAppData(63, &b);
    EXPECT_EQ(GetAppData(24), &a);
    EXPECT_EQ(GetAppData(63), &b);
    SetAppData(64, &a); // out of range: ignored
    EXPECT_EQ(GetAppData(64), nullptr);
    std::thread t([] { EXPECT_NE(GetAppData(24), nullptr); });
    t.join();
    SetAppData(24, nullptr);
    SetAppData(63, nullptr);
    EXPECT_EQ(GetAppData(24), nullptr);
}

namespace {
// Counts its own destruction through the caller's int, so a test can see how many times the object
// was deleted.
struct Counted : QkRefBase {
    explicit Counted(int* deaths) : deaths(deaths) {}
    ~Counted() override { ++*deaths; }
    int* deaths;
};
// Overrides QueryDelete so that reaching zero references only sets a flag; the object lives on the
// stack and must not be deleted.
struct Pooled : QkRefBase {
    bool released = false;

protected:
    void QueryDelete() override { released = true; } // kept for reuse
};
} // namespace

TEST(QkRefBase, CountsAndDeletesOnLastRelease)
{
    int deaths = 0;
    auto* obj = new Counted(&deaths);
    // A new object starts with count 0, and releasing it then must return 0 without deleting it.
    EXPECT_EQ(obj->GetRefCount(), 0u); // no reference taken yet
    EXPECT_EQ(obj->ReleaseRef(), 0u);  // releasing an unheld object does nothing
    EXPECT_EQ(deaths, 0);
    {
        QkRef<Counted> r1(obj);
        QkRef<Counted> r2 = r1;
        EXPECT_EQ(obj->GetRefCount(), 2u);
        // The move hands r2's reference to r3 without changing the count, which stays 2 (r1 and
        // r3) until both release at the end of the scope and the object is deleted exactly once.
        QkRef<Counted> r3 = std::move(r2);
        EXPECT_FALSE(r2);
        EXPECT_EQ(obj->GetRefCount(), 2u);
    }
    EXPECT_EQ(deaths, 1);

    Pooled pool;
    pool.AddRef();
    EXPECT_EQ(pool.ReleaseRef(), 0u);
    EXPECT_TRUE(pool.released);

    // Many threads sharing one object delete it exactly once.
    int shared = 0;
    auto* s = new Counted(&shared);
    // `holder` keeps the count at least 1 while 8 threads each take and drop 10000 references, so
    // `shared` must still be 0 until Clear drops the last reference.
    QkRef<Counted> holder(s);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([s] {
            for (int k = 0; k < 10000; ++k) {
                QkRef<Counted> r(s);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(shared, 0);
    holder.Clear();
    EXPECT_EQ(shared, 1);
}

TEST(QkLockBytes, WritesAppendOverwriteAndFillGapsWithZeros)
{
    QkLockBytes bytes;
    size_t written = 0;
    // The writes give "abcd", then "abXYZW" (size 6), then '!' at 8 with bytes 6 and 7 zero, then
    // "end" at 9: 12 bytes in all; the Reserve between must change neither contents nor size.
    ASSERT_EQ(bytes.WriteAt(0, "abcd", 4, &written), ERRCODE_NONE);
    ASSERT_EQ(bytes.WriteAt(2, "XYZW", 4, &written), ERRCODE_NONE); // across the end
    ASSERT_EQ(bytes.WriteAt(8, "!", 1, &written), ERRCODE_NONE);    // past it
    EXPECT_TRUE(bytes.Reserve(1 << 20));
    ASSERT_EQ(bytes.WriteAt(9, "end", 3, &written), ERRCODE_NONE);
    std::string got(static_cast<size_t>(bytes.GetSize()), '?');
    size_t read = 0;
    bytes.ReadAt(0, got.data(), got.size(), &read);
    EXPECT_EQ(got, std::string("abXYZW\0\0!end", 12));

    // Beyond the limit nothing is written and the bytes stay as they were.
    EXPECT_EQ(bytes.WriteAt(QkLockBytes::MAX_SIZE, "x", 1, &written), ERRCODE_IO_CANTWRITE);
    // A refused write reports 0 bytes written, and both refusals leave the size at 12.
    EXPECT_EQ(written, 0u);
    EXPECT_FALSE(bytes.Reserve(QkLockBytes::MAX_SIZE + 1));
    EXPECT_EQ(bytes.GetSize(), 12u);
}

// Contents that grow past the heap limit move to a memory file: every step
// is checked against a plain string doing the same.
TEST(QkLockBytes, LargeContentsKeepEveryByteAcrossTheMove)
{
    constexpr size_t KB = 1024;
    std::string pattern(3 * QkLockBytes::HEAP_LIMIT, '\0');
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<char>((i * 2654435761u) >> 11);
    QkLockBytes bytes;
    std::string model;
    // Mirrors every store write into `model`, zero-extending the model first just as the store
    // must fill a gap.
    auto write = [&](size_t pos, size_t from, size_t count) {
        size_t written = 0;
        ASSERT_EQ(bytes.WriteAt(pos, pattern.data() + from, count, &written), ERRCODE_NONE);
        ASSERT_EQ(written, count);
        if (model.size() < pos + count)
            model.resize(pos + count, '\0');
        model.replace(pos, count, pattern, from, count);
    };
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(bytes.GetSize(), model.size());
        // Asks for 10 bytes more than the size so the read count proves where the contents end;
        // the tail reads expect 3 bytes at size-3 and 0 bytes, with no error, past the end.
        std::string got(model.size() + 10, '?');
        size_t read = 0;
        ASSERT_EQ(bytes.ReadAt(0, got.data(), got.size(), &read), ERRCODE_NONE);
        ASSERT_EQ(read, model.size());
        got.resize(read);
        EXPECT_TRUE(got == model);
        char tail[8];
        EXPECT_EQ(bytes.ReadAt(model.size() - 3, tail, sizeof tail, &read), ERRCODE_NONE);
        EXPECT_EQ(read, 3u);
        EXPECT_EQ(bytes.ReadAt(model.size() + 1, tail, sizeof tail, &read), ERRCODE_NONE);
        EXPECT_EQ(read, 0u);
    };
    write(0, 0, 600 * KB);
    check("in the heap");
    // By the step names, 600 KB stays in the heap while this write, ending at 1200 KB, pushes the
    // contents past HEAP_LIMIT.
    write(500 * KB, 7, 700 * KB); // over the end and past the limit
    check("moved");
    write(3 * QkLockBytes::HEAP_LIMIT, 99, 10); // a gap of zeros
    write(1000, 5, 100);                        // inside
    check("gap and overwrite");
    ASSERT_EQ(bytes.SetSize(2 * QkLockBytes::HEAP_LIMIT), ERRCODE_NONE);
    model.resize(2 * QkLockBytes::HEAP_LIMIT);
    // Growing after the shrink must bring back zeros, not the bytes that were cut off.
    ASSERT_EQ(bytes.SetSize(2 * QkLockBytes::HEAP_LIMIT + 300 * KB), ERRCODE_NONE);
    model.resize(2 * QkLockBytes::HEAP_LIMIT + 300 * KB, '\0'); // no old bytes come back
    check("shrunk and grown");
    write(model.size() + 5, 1, 3);
    EXPECT_TRUE(bytes.Reserve(8 * QkLockBytes::HEAP_LIMIT));
    size_t written = 1;
    // A write that straddles MAX_SIZE is refused whole, with 0 written, and the check after it
    // confirms nothing changed.
    EXPECT_EQ(bytes.WriteAt(QkLockBytes::MAX_SIZE - 1, "xy", 2, &written), ERRCODE_IO_CANTWRITE);
    EXPECT_EQ(written, 0u);
    check("reserved and refused");

    // Room asked for in advance moves an empty store at once.
    QkLockBytes reserved;
    // Reserving past the heap limit on an empty store succeeds and leaves size 0; the whole
    // pattern written afterwards must read back unchanged.
    EXPECT_TRUE(reserved.Reserve(4 * QkLockBytes::HEAP_LIMIT));
    EXPECT_EQ(reserved.GetSize(), 0u);
    ASSERT_EQ(reserved.WriteAt(0, pattern.data(), pattern.size(), &written), ERRCODE_NONE);
    std::string got(pattern.size(), '?');
    size_t read = 0;
    reserved.ReadAt(0, got.data(), got.size(), &read);
    EXPECT_TRUE(got == pattern);
}

// Threads taking turns on a counter that is not atomic: no increment is lost,
// and a taken mutex refuses try_lock until it is released.
TEST(LightMutex, NoIncrementIsLostAndTryLockRefusesWhileTaken)
{
    // LightMutex is used through std::lock_guard and try_lock; 6 threads of 20000 rounds must give
    // 120000.
    LightMutex m;
    long counter = 0;
    constexpr int THREADS = 6, ROUNDS = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < ROUNDS; ++i) {
                std::lock_guard lock(m);
                // Splitting the read and the write around a yield means any unguarded overlap
                // would lose increments.
                const long seen = counter;
                if (i % 1000 == 0)
                    std::this_thread::yield(); // others find it taken and sleep
                counter = seen + 1;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, long{THREADS} * ROUNDS);

    m.lock();
    bool taken = true;
    // While the main thread holds the mutex, try_lock in another thread must fail; after unlock it
    // must succeed, and that thread unlocks again.
    std::thread([&] { taken = m.try_lock(); }).join();
    EXPECT_FALSE(taken);
    m.unlock();
    std::thread([&] {
        taken = m.try_lock();
        if (taken)
            m.unlock();
    }).join();
    EXPECT_TRUE(taken);
}
