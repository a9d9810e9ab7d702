#pragma once

namespace amp_dsp::wdft
{
/** Port data shared by every wave-digital element: port resistance, incident and
    reflected voltage waves. */
template <typename T>
struct WdfPort
{
    T R = (T) 1.0e-9;
    T G = (T) 1.0e9;
    T a = (T) 0; // incident: into the element
    T b = (T) 0; // reflected: out of the element
};

/** What every element shares: its port and its place in the tree.

    Only impedance changes go through the virtual calls; the per-sample evaluation is
    done by the templated adaptors on the concrete types, so it inlines. */
template <typename T>
class BaseWDF
{
public:
    virtual ~BaseWDF() = default;

    /** Recomputes this element's port resistance (or, for a root, its constants). */
    virtual void calcImpedance() = 0;

    /** Called after this element's resistance changed: recompute, then let the parent follow. */
    void propagateImpedanceChange()
    {
        calcImpedance();
        if (parent != nullptr)
            parent->propagateImpedanceChange();
    }

    void connectToParent (BaseWDF* newParent) noexcept { parent = newParent; }

    WdfPort<T> wdf;

protected:
    BaseWDF() = default;
    BaseWDF (const BaseWDF&) = delete;
    BaseWDF& operator= (const BaseWDF&) = delete;

    void setPortResistance (T newR) noexcept
    {
        wdf.R = newR;
        wdf.G = (T) 1 / newR;
    }

private:
    BaseWDF* parent = nullptr;
};

/** Port voltage v = (a + b) / 2. */
template <typename T>
inline T voltage (const BaseWDF<T>& element) noexcept
{
    return (element.wdf.a + element.wdf.b) * (T) 0.5;
}

/** Port current i = (a - b) / (2 R). */
template <typename T>
inline T current (const BaseWDF<T>& element) noexcept
{
    return (element.wdf.a - element.wdf.b) * ((T) 0.5 * element.wdf.G);
}
} // namespace amp_dsp::wdft
