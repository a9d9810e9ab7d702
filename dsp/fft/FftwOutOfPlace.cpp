// JUCE's FFTW engine executes its real transforms in place, and FFTW's in-place real
// transforms take a scratch buffer from the heap at every execution, which the audio
// thread must never do. The linker (--wrap, see cmake/Fftw.cmake) routes the seven FFTW
// calls JUCE makes to the functions here. Each plan is made out of place on arrays of its
// own, allocated with the plan; an execution copies the caller's data in, runs the plan
// and copies the result out. The copies cost little next to the transform.
//
// Plans are made and destroyed where JUCE makes them: under JUCE's planner lock, on the
// thread that builds a convolution engine. fftwf_execute is the one FFTW call that is safe
// to run on several threads at once, each plan on its own arrays. A plan's arrays serve one
// execution at a time, so one juce::dsp::FFT object must not run on two threads at once;
// each convolution engine owns its transforms and runs on one thread.

#include <fftw3.h>

#include <cstring>
#include <new>

extern "C"
{
    fftwf_plan __real_fftwf_plan_dft_1d (int, fftwf_complex*, fftwf_complex*, int, unsigned);
    fftwf_plan __real_fftwf_plan_dft_r2c_1d (int, float*, fftwf_complex*, unsigned);
    fftwf_plan __real_fftwf_plan_dft_c2r_1d (int, fftwf_complex*, float*, unsigned);
    void __real_fftwf_destroy_plan (fftwf_plan);

    // What the linker hands JUCE's calls to (defined below).
    fftwf_plan __wrap_fftwf_plan_dft_1d (int, fftwf_complex*, fftwf_complex*, int, unsigned);
    fftwf_plan __wrap_fftwf_plan_dft_r2c_1d (int, float*, fftwf_complex*, unsigned);
    fftwf_plan __wrap_fftwf_plan_dft_c2r_1d (int, fftwf_complex*, float*, unsigned);
    void __wrap_fftwf_destroy_plan (fftwf_plan);
    void __wrap_fftwf_execute_dft (fftwf_plan, fftwf_complex*, fftwf_complex*);
    void __wrap_fftwf_execute_dft_r2c (fftwf_plan, float*, fftwf_complex*);
    void __wrap_fftwf_execute_dft_c2r (fftwf_plan, fftwf_complex*, float*);
}

namespace
{
/** A plan with the arrays it runs on: counts in floats. */
struct OutOfPlacePlan
{
    fftwf_plan plan = nullptr;
    float* input = nullptr;
    float* output = nullptr;
    std::size_t inputFloats = 0;
    std::size_t outputFloats = 0;
};

void release (OutOfPlacePlan* p) noexcept
{
    if (p == nullptr)
        return;
    if (p->plan != nullptr)
        __real_fftwf_destroy_plan (p->plan);
    fftwf_free (p->input);
    fftwf_free (p->output);
    delete p;
}

/** Our arrays are FFTW's own allocations, aligned for its vector code, so the caller's
    request not to rely on alignment no longer applies. */
unsigned outOfPlaceFlags (unsigned flags) noexcept { return flags & ~(unsigned) FFTW_UNALIGNED; }

template <typename MakePlan>
OutOfPlacePlan* makePlan (std::size_t inputFloats, std::size_t outputFloats, MakePlan&& makeOnArrays) noexcept
{
    auto* p = new (std::nothrow) OutOfPlacePlan();
    if (p == nullptr)
        return nullptr;
    p->inputFloats = inputFloats;
    p->outputFloats = outputFloats;
    p->input = fftwf_alloc_real (inputFloats);
    p->output = fftwf_alloc_real (outputFloats);
    if (p->input != nullptr && p->output != nullptr)
        p->plan = makeOnArrays (p->input, p->output);
    if (p->plan == nullptr)
    {
        release (p);
        return nullptr;
    }
    return p;
}

/** A plan JUCE never got (out of memory) leaves the output as it is rather than crash. */
void execute (fftwf_plan handle, const void* in, void* out) noexcept
{
    auto* p = reinterpret_cast<OutOfPlacePlan*> (handle);
    if (p == nullptr)
        return;
    std::memcpy (p->input, in, p->inputFloats * sizeof (float));
    fftwf_execute (p->plan);
    std::memcpy (out, p->output, p->outputFloats * sizeof (float));
}

std::size_t complexFloats (int count) noexcept { return 2 * (std::size_t) count; }
std::size_t halfSpectrumFloats (int n) noexcept { return complexFloats (n / 2 + 1); }

fftwf_complex* asComplex (float* p) noexcept { return reinterpret_cast<fftwf_complex*> (p); }
} // namespace

// JUCE declares FFTW's functions itself and calls them through pointers of its own types,
// as it may with a C library. These stand in for the library, so they are left out of the
// sanitizer's check of C++ function types (which the library's own code never takes part in).
#if defined(__clang__)
 #define VELMORA_AS_C_LIBRARY __attribute__ ((no_sanitize ("function")))
#else
 #define VELMORA_AS_C_LIBRARY
#endif

extern "C"
{
    VELMORA_AS_C_LIBRARY fftwf_plan __wrap_fftwf_plan_dft_1d (int n, fftwf_complex*, fftwf_complex*, int sign, unsigned flags)
    {
        auto* p = makePlan (complexFloats (n), complexFloats (n), [&] (float* in, float* out)
        { return __real_fftwf_plan_dft_1d (n, asComplex (in), asComplex (out), sign, outOfPlaceFlags (flags)); });
        return reinterpret_cast<fftwf_plan> (p);
    }

    VELMORA_AS_C_LIBRARY fftwf_plan __wrap_fftwf_plan_dft_r2c_1d (int n, float*, fftwf_complex*, unsigned flags)
    {
        auto* p = makePlan ((std::size_t) n, halfSpectrumFloats (n), [&] (float* in, float* out)
        { return __real_fftwf_plan_dft_r2c_1d (n, in, asComplex (out), outOfPlaceFlags (flags)); });
        return reinterpret_cast<fftwf_plan> (p);
    }

    VELMORA_AS_C_LIBRARY fftwf_plan __wrap_fftwf_plan_dft_c2r_1d (int n, fftwf_complex*, float*, unsigned flags)
    {
        auto* p = makePlan (halfSpectrumFloats (n), (std::size_t) n, [&] (float* in, float* out)
        { return __real_fftwf_plan_dft_c2r_1d (n, asComplex (in), out, outOfPlaceFlags (flags)); });
        return reinterpret_cast<fftwf_plan> (p);
    }

    VELMORA_AS_C_LIBRARY void __wrap_fftwf_destroy_plan (fftwf_plan plan) { release (reinterpret_cast<OutOfPlacePlan*> (plan)); }

    VELMORA_AS_C_LIBRARY void __wrap_fftwf_execute_dft (fftwf_plan plan, fftwf_complex* in, fftwf_complex* out) { execute (plan, in, out); }

    VELMORA_AS_C_LIBRARY void __wrap_fftwf_execute_dft_r2c (fftwf_plan plan, float* in, fftwf_complex* out) { execute (plan, in, out); }

    VELMORA_AS_C_LIBRARY void __wrap_fftwf_execute_dft_c2r (fftwf_plan plan, fftwf_complex* in, float* out) { execute (plan, in, out); }
}
