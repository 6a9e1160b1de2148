/*
 * Checks that objects can be created from a class name held in a registry, and that the reported
 * machine name can be overridden. The sample classes register themselves while the program's
 * statics are initialised, before the first test runs, and the tests then look them up by string.
 */
#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Device.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

namespace {

class SampleCell : public fnd::Object {
public:
    std::string className() const override { return "SampleCell"; }
    int rows { 3 };
};

class Holder : public fnd::Object {
public:
    // Creating a registered class while being created must not deadlock.
    std::shared_ptr<fnd::Object> inner { fnd::classFromString("SampleCell") };
};

// The && stops at the first failure, so a true value means both classes were registered.
const bool registered = fnd::registerClass<SampleCell>("SampleCell") && fnd::registerClass<Holder>("Holder");

TEST(ClassRegistry, CreatesRegisteredClassesByName) {
    ASSERT_TRUE(registered);
    const auto first = fnd::classFromString("SampleCell");
    const auto second = fnd::classFromString("SampleCell");
    ASSERT_TRUE(first);
    // Each lookup makes a new object; the registry does not hand out a shared instance.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->className(), "SampleCell");
    EXPECT_EQ(std::dynamic_pointer_cast<SampleCell>(first)->rows, 3);

    const auto holder = std::dynamic_pointer_cast<Holder>(fnd::classFromString("Holder"));
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->inner->className(), "SampleCell");
}

TEST(ClassRegistry, UnknownNamesGiveNothing) {
    // Names match exactly: a change of case or a trailing space is already an unknown class.
    for (const char* name : { "", "samplecell", "SampleCell ", "UIView" })
        EXPECT_EQ(fnd::classFromString(name), nullptr) << name;
    EXPECT_EQ(fnd::Object().className(), "NSObject");
}

TEST(Device, MachineComesFromUnameUnlessOverridden) {
    utsname names {};
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(fnd::Device::machine(), names.machine);
    fnd::Device::setMachineOverride("iPhone5,2");
    EXPECT_EQ(fnd::Device::machine(), "iPhone5,2");
    // The override is process-wide, so it is cleared here, and the name must come from uname
    // again.
    fnd::Device::setMachineOverride(std::nullopt);
    EXPECT_EQ(fnd::Device::machine(), names.machine);
}

}  // namespace
