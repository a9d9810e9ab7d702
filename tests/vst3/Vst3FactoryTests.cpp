// The module's class factory read directly, as a host's scanner reads it: class IDs,
// categories, flags, cardinality and the SDK version string.

#include "HostedPlugin.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace
{
// The wrapper's class ID: two fixed words, then the manufacturer and plug-in codes in
// reading order. Windows stores the words in the GUID layout (word 1 little-endian, word 2
// as two little-endian halves); everywhere else the SDK stores them big-endian.
std::array<unsigned char, 16> expectedClassId (juce::uint32 word1, juce::uint32 word2)
{
    std::array<unsigned char, 16> id {};
   #if COM_COMPATIBLE
    id[0] = (unsigned char) (word1 & 0xff);
    id[1] = (unsigned char) ((word1 >> 8) & 0xff);
    id[2] = (unsigned char) ((word1 >> 16) & 0xff);
    id[3] = (unsigned char) ((word1 >> 24) & 0xff);
    id[4] = (unsigned char) ((word2 >> 16) & 0xff);
    id[5] = (unsigned char) ((word2 >> 24) & 0xff);
    id[6] = (unsigned char) (word2 & 0xff);
    id[7] = (unsigned char) ((word2 >> 8) & 0xff);
   #else
    for (int i = 0; i < 4; ++i)
    {
        id[(size_t) i] = (unsigned char) ((word1 >> (24 - 8 * i)) & 0xff);
        id[(size_t) (4 + i)] = (unsigned char) ((word2 >> (24 - 8 * i)) & 0xff);
    }
   #endif
    const char* codes = "KestRavU";
    for (int i = 0; i < 8; ++i)
        id[(size_t) (8 + i)] = (unsigned char) codes[i];
    return id;
}

std::array<unsigned char, 16> toBytes (const Steinberg::TUID tuid)
{
    std::array<unsigned char, 16> bytes {};
    std::memcpy (bytes.data(), tuid, 16);
    return bytes;
}

class Vst3Module
{
public:
    Vst3Module()
    {
        const auto binary = velmora_host::defaultVst3Bundle()
                                .getChildFile ("Contents/x86_64-linux/Velmora Clean.so");
        handle = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;

        using ModuleEntry = bool (*) (void*);
        if (auto entry = (ModuleEntry) dlsym (handle, "ModuleEntry"))
            entered = entry (handle);

        using GetFactory = Steinberg::IPluginFactory* (*) ();
        if (auto getFactory = (GetFactory) dlsym (handle, "GetPluginFactory"))
            factory = getFactory();
    }

    ~Vst3Module()
    {
        if (factory != nullptr)
            factory->release();
        if (handle != nullptr)
        {
            using ModuleExit = bool (*) ();
            if (auto exitModule = (ModuleExit) dlsym (handle, "ModuleExit"); exitModule != nullptr && entered)
                exitModule();
            dlclose (handle);
        }
    }

    Steinberg::IPluginFactory* factory = nullptr;

private:
    void* handle = nullptr;
    bool entered = false;
};
} // namespace

TEST (Vst3Factory, ClassesCarryTheWrapperIdsAndCategories)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);

    Steinberg::PFactoryInfo factoryInfo;
    ASSERT_EQ (module.factory->getFactoryInfo (&factoryInfo), Steinberg::kResultOk);
    EXPECT_STREQ (factoryInfo.vendor, "Morvane");

    Steinberg::IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ (module.factory->queryInterface (Steinberg::IPluginFactory2::iid, (void**) &factory2),
               Steinberg::kResultOk);

    struct ExpectedClass
    {
        const char* category;
        std::array<unsigned char, 16> id;
        bool mustMatchSubCategories;
    };
    const ExpectedClass expected[] = {
        { kVstAudioEffectClass, expectedClassId (0xABCDEF01, 0x9182FAEB), true },
        // JUCE 7's wrapper repeats the component's subcategories on the controller class.
        { kVstComponentControllerClass, expectedClassId (0xABCDEF01, 0x1234ABCD), false },
    };

    int matched = 0;
    bool sawProcessorInterfaceId = false;
    const auto processorInterfaceId = expectedClassId (0x0101ABAB, 0xABCDEF01);

    for (Steinberg::int32 i = 0; i < factory2->countClasses(); ++i)
    {
        Steinberg::PClassInfo2 info;
        ASSERT_EQ (factory2->getClassInfo2 (i, &info), Steinberg::kResultOk);
        sawProcessorInterfaceId |= toBytes (info.cid) == processorInterfaceId;

        for (const auto& e : expected)
        {
            if (std::string (info.category) != e.category)
                continue;

            ++matched;
            EXPECT_STREQ (info.name, "Velmora Clean");
            EXPECT_STREQ (info.vendor, "Morvane");
            EXPECT_STREQ (info.version, "1.0.0");
            if (e.mustMatchSubCategories)
                EXPECT_STREQ (info.subCategories, "Fx|Distortion");
            else
                EXPECT_TRUE (std::string (info.subCategories).empty()
                             || std::string (info.subCategories) == "Fx|Distortion");
            EXPECT_EQ (toBytes (info.cid), e.id) << info.category;
            EXPECT_EQ (info.classFlags, 0u);
            EXPECT_EQ (info.cardinality, Steinberg::PClassInfo::kManyInstances);
            // The SDK built into this JUCE, not a newer one named elsewhere.
            EXPECT_STREQ (info.sdkVersion, kVstVersionString);
            EXPECT_STREQ (info.sdkVersion, "VST 3.7.2");
        }
    }
    EXPECT_EQ (matched, 2);
    // The processor interface ID names the audio processor interface, not a class of its own.
    EXPECT_FALSE (sawProcessorInterfaceId);

    factory2->release();
}
