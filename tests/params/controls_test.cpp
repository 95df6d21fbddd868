// Observers: attach order, bindings, silence on equal values, detaching.
#include <gtest/gtest.h>

#include <string>

#include "params/media_control.h"

namespace mirevale {
namespace {

// Each callback appends a tagged token to log: OnValue "v<n>;", OnOther "o<n>;", Changed "c;". A
// test can then check both the order and the values of the calls as one string.
struct Owner {
  std::string log;
  void OnValue(unsigned int v) { log += "v" + std::to_string(v) + ";"; }
  void OnOther(unsigned int v) { log += "o" + std::to_string(v) + ";"; }
  void Changed() { log += "c;"; }
};

// Binding calls OnValue at once with the current value 7. Set(7) stores an equal value and
// notifies no one. Set(8) calls OnValue again, giving "v7;v8;".
TEST(Bindings, BindingCallsTheMethodAtOnceAndAgainOnlyOnChange) {
  MediaParamT<unsigned int> p(7);
  Owner o;
  ControlList controls;
  controls.Bind(&o, p, &Owner::OnValue);
  EXPECT_EQ(o.log, "v7;");
  p.Set(7);
  EXPECT_EQ(o.log, "v7;");
  p.Set(8);
  EXPECT_EQ(o.log, "v7;v8;");
}

TEST(Bindings, ObserversRunInAttachOrderAfterTheUndoControl) {
  MediaParamT<unsigned int> p(1);
  Owner o;
  ControlList controls;
  controls.Bind(&o, p, &Owner::OnValue);
  controls.Bind(&o, p, &Owner::OnOther);
  controls.Bind<Owner>(&o, p, &Owner::Changed);  // not called when bound
  // The log is cleared after binding, so the expected string holds only what Set(2) triggers, in
  // attach order.
  o.log.clear();
  p.Set(2);
  EXPECT_EQ(o.log, "v2;o2;c;");
  EXPECT_EQ(p.undo().cached, 2u);
  EXPECT_EQ(p.observers().size(), 4u);  // the undo control first, then three bindings
}

// Leaving the block destroys the ControlList. The observer count drops from 2 to 1, leaving only
// the undo control, so Set(5) reaches no Owner method.
TEST(Bindings, DestroyedControlsAreRemovedFromTheirParameter) {
  MediaParamT<unsigned int> p(1);
  Owner o;
  {
    ControlList controls;
    controls.Bind(&o, p, &Owner::OnValue);
    EXPECT_EQ(p.observers().size(), 2u);
  }
  EXPECT_EQ(p.observers().size(), 1u);
  o.log.clear();
  p.Set(5);
  EXPECT_EQ(o.log, "");
}

TEST(Bindings, AParameterDestroyedFirstLeavesItsControlsDetached) {
  Owner o;
  ControlList controls;
  {
    // Here p dies inside the block while controls lives to the end of the test, the reverse of the
    // previous test's order.
    MediaParamT<unsigned int> p(1);
    controls.Bind(&o, p, &Owner::OnValue);
  }
  SUCCEED();  // the controls' destructors must not touch the dead parameter (checked under ASan)
}

TEST(Copies, ACopiedParameterHasItsOwnUndoControlAndNoBindings) {
  MediaParamT<unsigned int> p(3);
  Owner o;
  ControlList controls;
  controls.Bind(&o, p, &Owner::OnValue);
  // The copy keeps the value 3 but gets exactly one observer, its own undo control. Setting q
  // calls no binding made on p, and q's undo caches 9.
  MediaParamT<unsigned int> q(p);
  EXPECT_EQ(q.value, 3u);
  ASSERT_EQ(q.observers().size(), 1u);
  o.log.clear();
  q.Set(9);
  EXPECT_EQ(o.log, "");
  EXPECT_EQ(q.undo().cached, 9u);
}

}  // namespace
}  // namespace mirevale
