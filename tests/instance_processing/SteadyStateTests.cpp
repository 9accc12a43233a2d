// Steady-state processing allocates nothing and waits on no lock.
//
// This program is linked with --wrap for the allocation functions and for
// pthread_mutex_lock, so every call that the host layer, JUCE and the test make
// goes through the counters below; the engine is a library of its own and its
// allocations are not counted. Counting happens only on the processing thread
// and only while it processes a block.

#include "HostTestSupport.h"

#include <new>
#include <pthread.h>
#include <thread>

using namespace hosttest;

namespace
{
    // These are thread_local, so each thread counts only its own calls, and the message thread's
    // polling adds nothing to the processing thread's totals.
    thread_local bool counting = false;
    thread_local long allocations = 0;
    thread_local long lockWaits = 0;

    // Every allocation wrapper calls this, so it must neither allocate nor throw.
    void noteAllocation() noexcept
    {
        if (counting)
            ++allocations;
    }

    /** Counts on the calling thread while it lives. */
    struct CountingScope
    {
        // Counting stops when the scope ends, including when an exception leaves the processing
        // call.
        CountingScope() noexcept    { counting = true; }
        ~CountingScope()            { counting = false; }
    };
}

// With --wrap, the linker sends calls to these functions to the __wrap_ versions and resolves the
// __real_ names to the library's own.
extern "C"
{
    void* __real_malloc (size_t);
    void* __real_calloc (size_t, size_t);
    void* __real_realloc (void*, size_t);
    int __real_posix_memalign (void**, size_t, size_t);
    void* __real_aligned_alloc (size_t, size_t);
    // The mangled names are the plain, nothrow and aligned forms of operator new and new[];
    // releasing memory is not counted.
    void* __real__Znwm (size_t);
    void* __real__Znam (size_t);
    void* __real__ZnwmRKSt9nothrow_t (size_t, const std::nothrow_t&);
    void* __real__ZnamRKSt9nothrow_t (size_t, const std::nothrow_t&);
    void* __real__ZnwmSt11align_val_t (size_t, std::align_val_t);
    void* __real__ZnamSt11align_val_t (size_t, std::align_val_t);
    int __real_pthread_mutex_lock (pthread_mutex_t*);

    void* __wrap_malloc (size_t n)                                          { noteAllocation(); return __real_malloc (n); }
    void* __wrap_calloc (size_t n, size_t size)                             { noteAllocation(); return __real_calloc (n, size); }
    void* __wrap_realloc (void* p, size_t n)                                { noteAllocation(); return __real_realloc (p, n); }
    int __wrap_posix_memalign (void** p, size_t a, size_t n)                { noteAllocation(); return __real_posix_memalign (p, a, n); }
    void* __wrap_aligned_alloc (size_t a, size_t n)                         { noteAllocation(); return __real_aligned_alloc (a, n); }
    void* __wrap__Znwm (size_t n)                                           { noteAllocation(); return __real__Znwm (n); }
    void* __wrap__Znam (size_t n)                                           { noteAllocation(); return __real__Znam (n); }
    void* __wrap__ZnwmRKSt9nothrow_t (size_t n, const std::nothrow_t& t)    { noteAllocation(); return __real__ZnwmRKSt9nothrow_t (n, t); }
    void* __wrap__ZnamRKSt9nothrow_t (size_t n, const std::nothrow_t& t)    { noteAllocation(); return __real__ZnamRKSt9nothrow_t (n, t); }
    void* __wrap__ZnwmSt11align_val_t (size_t n, std::align_val_t a)        { noteAllocation(); return __real__ZnwmSt11align_val_t (n, a); }
    void* __wrap__ZnamSt11align_val_t (size_t n, std::align_val_t a)        { noteAllocation(); return __real__ZnamSt11align_val_t (n, a); }

    // A lock that is free is taken at once; anything else counts as a wait.
    int __wrap_pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        // pthread_mutex_trylock is not wrapped, so probing the lock cannot recurse into this
        // function.
        if (counting)
        {
            if (pthread_mutex_trylock (mutex) == 0)
                return 0;

            // Counted once per call, after which the thread blocks in the real lock like any other
            // caller.
            ++lockWaits;
        }

        return __real_pthread_mutex_lock (mutex);
    }

    // The engine's hooks, without the probe: it echoes every MIDI event it receives.
    void glimmerlathEngineObserver (const glimmerlath::engine::EngineEventRecord*) {}

    // With midiThru on, every event sent is echoed back, which the eventsBack check relies on.
    void glimmerlathEngineConfigure (const char*, glimmerlath::engine::EngineSettings* settings)
    {
        settings->midiThru = true;
    }
}

//==============================================================================
TEST (SteadyState, TheCountersSeeAllocationsAndWaits)
{
    juce::CriticalSection lock;
    std::atomic<bool> held { false }, aboutToWait { false };

    // Holds the lock until the counted thread is about to take it, then keeps it 100 ms longer so
    // that attempt finds it taken.
    std::thread holder ([&]
    {
        const juce::ScopedLock sl (lock);
        held = true;

        while (! aboutToWait)
            std::this_thread::yield();

        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    });

    while (! held)
        std::this_thread::yield();

    long seenAllocations = 0, seenWaits = 0;

    std::thread counted ([&]
    {
        {
            const CountingScope scope;
            // Kept observable so that the optimiser cannot drop them.
            juce::HeapBlock<float> heap (64);
            std::vector<int> vector (16);
            // The empty asm takes both pointers as inputs and clobbers memory, which keeps both
            // allocations from being removed.
            asm volatile ("" : : "g" (heap.get()), "g" (vector.data()) : "memory");
            juce::MidiBuffer midi;
            // The heap block, the vector and this event each allocate at least once, hence the
            // expected minimum of 3.
            midi.addEvent (juce::MidiMessage::noteOn (1, 1, (juce::uint8) 1), 0);

            aboutToWait = true;
            // The one expected wait requires this lock to go through the wrapped
            // pthread_mutex_lock.
            const juce::ScopedLock sl (lock);
        }

        // The counters are read on this thread because they are thread_local; the copies are read
        // only after join.
        seenAllocations = allocations;
        seenWaits = lockWaits;
    });

    counted.join();
    holder.join();

    EXPECT_GE (seenAllocations, 3L);
    EXPECT_EQ (seenWaits, 1L);
}

namespace
{
    struct Scenario
    {
        const char* name;
        const char* variant;
        bool doublePrecision;
        int bufferChannels;
        int notesPerBlock;
        int sysexPerBlock;
        bool bypassed;
    };

    void PrintTo (const Scenario& scenario, std::ostream* os)
    {
        *os << scenario.name;
    }

    struct Counts
    {
        long allocations = 0, lockWaits = 0;
        int eventsBack = 0;
        bool audible = false;
    };

    // Warm-up blocks are processed and counted but not added to the totals, so allocations made on
    // first use are left out.
    template <typename FloatType>
    Counts runBlocks (VSTPluginInstance& instance, const Scenario& scenario, int warmUpBlocks, int countedBlocks)
    {
        constexpr int blockSize = 256;
        juce::AudioBuffer<FloatType> buffer (scenario.bufferChannels, blockSize);
        juce::MidiBuffer midi;
        // One 7-byte sysex message, added sysexPerBlock times to each block.
        const juce::uint8 sysex[] = { 0xF0, 0x7D, 0x10, 0x20, 0x30, 0x40, 0xF7 };
        Counts counts;

        for (int block = 0; block < warmUpBlocks + countedBlocks; ++block)
        {
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, (FloatType) (0.1 * std::sin (0.01 * (block * blockSize + i))));

            // The buffer still holds the events the last block echoed, so it is cleared before the
            // new ones go in.
            midi.clear();

            // Notes sit at samples 0, 16, 32 and so on; four notes end at 48, well before the
            // sysex at sample 100 onward.
            for (int n = 0; n < scenario.notesPerBlock; ++n)
                midi.addEvent (juce::MidiMessage::noteOn (1, 40 + n, (juce::uint8) 100), n * 16);

            for (int n = 0; n < scenario.sysexPerBlock; ++n)
                midi.addEvent (sysex, (int) sizeof (sysex), 100 + n);

            // The snapshot is taken outside the scope, so the test's own buffer and MIDI work is
            // never counted.
            const auto before = std::make_pair (allocations, lockWaits);

            {
                const CountingScope scope;

                if (scenario.bypassed)
                    instance.processBlockBypassed (buffer, midi);
                else
                    instance.processBlock (buffer, midi);
            }

            if (block >= warmUpBlocks)
            {
                counts.allocations += allocations - before.first;
                counts.lockWaits += lockWaits - before.second;
            }
        }

        // eventsBack and audible describe only the final block, after processing replaced its MIDI
        // with the echo.
        counts.eventsBack = midi.getNumEvents();
        counts.audible = buffer.getMagnitude (0, 0, blockSize) > 0;
        return counts;
    }
}

class SteadyStateProcessing : public ::testing::TestWithParam<Scenario> {};

TEST_P (SteadyStateProcessing, AllocatesNothingAndWaitsOnNoLock)
{
    const auto& scenario = GetParam();

    // The block size given at creation and at prepare matches the 256 used by runBlocks.
    auto created = create (engineFile (scenario.variant), 44100.0, 256);
    ASSERT_NE (created.instance, nullptr) << created.error;
    auto& instance = *created.instance;
    instance.prepareToPlay (44100.0, 256);

    // The message thread keeps the effect's lock busy meanwhile.
    std::atomic<bool> processing { true };
    Counts counts;

    // All counting happens on this thread; counts is read only after join.
    std::thread audio ([&]
    {
        counts = scenario.doublePrecision ? runBlocks<double> (instance, scenario, 8, 400)
                                          : runBlocks<float> (instance, scenario, 8, 400);
        processing = false;
    });

    // Polling every parameter keeps the message thread competing with processing for any lock the
    // two share.
    while (processing)
        for (auto* parameter : instance.getParameters())
            parameter->getValue();

    audio.join();

    // One copy of each sysex dump for the effect is all a block may allocate.
    EXPECT_EQ (counts.allocations, 400L * scenario.sysexPerBlock);
    EXPECT_EQ (counts.lockWaits, 0L);
    EXPECT_TRUE (counts.audible);
    // With the echo, 3 notes and 2 sysex messages come back as 5 events.
    EXPECT_EQ (counts.eventsBack, scenario.notesPerBlock + scenario.sysexPerBlock);

    instance.releaseResources();
    created.instance.reset();
    // Once the instance is destroyed, the library it loaded must be closed.
    EXPECT_EQ (ModuleHandle::openModules().size(), 0);
}

// Each scenario's name becomes its test name through the lambda, and PrintTo shows it in failures.
INSTANTIATE_TEST_SUITE_P (Blocks, SteadyStateProcessing, ::testing::Values (
    //        name              variant                           double  channels notes sysex bypassed
    Scenario { "replacing",     engine::variants::normal,        false,  2,       4,    0,    false },
    Scenario { "double",        engine::variants::normal,        true,   2,       4,    0,    false },
    Scenario { "monoBuffer",    engine::variants::normal,        false,  1,       4,    0,    false },
    Scenario { "accumulating",  engine::variants::accumulating,  false,  2,       4,    0,    false },
    Scenario { "bypassed",      engine::variants::normal,        false,  2,       4,    0,    true },
    Scenario { "sysex",         engine::variants::normal,        false,  2,       3,    2,    false }),
    [] (const auto& info) { return std::string (info.param.name); });
