/*
 * Sends each message through its writer and its reader and expects equal contents, then feeds the
 * readers variants that they must refuse. The refused ones are of a wrong type, null, or of the
 * right type with contents out of range.
 */
#include "autofill/fill_message.h"

#include <gtest/gtest.h>

namespace pelterra::autofill {
namespace {

// Owns a floating variant as a message does.
struct Held {
  // Sinking turns the floating reference into an owned one, which the destructor releases.
  explicit Held(GVariant* floating) : variant(g_variant_ref_sink(floating)) {}
  ~Held() { g_variant_unref(variant); }
  GVariant* variant;
};

TEST(FillMessageTest, RequestsAndRepliesArriveWholeNulAndBytesIncluded) {
  FillRequest request;
  request.token = "17";
  for (items::Field field : items::kFields) request.item[field] = "value";
  // The length 12 counts 6 + 1 + 5 characters; without it the string would end at the NUL.
  request.item[items::Field::kDescription] = std::string("before\0after", 12);
  request.item[items::Field::kKeywords] = "caf\xE9 \xFF";  // not UTF-8
  request.password = PasswordUse::kOnly;
  request.password_site = "file:/home/\xE9t\xE9/form.html";
  request.extend_undo = true;
  request.on_load = true;
  Held request_variant(ToVariant(request));
  EXPECT_EQ(FillRequestFrom(request_variant.variant), request);

  FillReply reply;
  reply.address = "http://127.0.0.1:8000/form";
  reply.changed = 5;
  reply.withheld = 2;
  // The highest value that FillReplyFrom accepts.
  reply.problem = PageProblem::kScriptFailed;
  reply.amount = 3;
  reply.message = "TypeError: undefined is not a function";
  Held reply_variant(ToVariant(reply));
  EXPECT_EQ(FillReplyFrom(reply_variant.variant), reply);

  Held undo(UndoRequestVariant("17"));
  EXPECT_EQ(UndoTokenFrom(undo.variant), "17");
  Held restored(UndoReplyVariant(4));
  EXPECT_EQ(UndoRestoredFrom(restored.variant), 4u);
}

TEST(FillMessageTest, AnythingElseIsNoMessage) {
  Held text(g_variant_new_string("fill"));
  EXPECT_EQ(FillRequestFrom(text.variant), std::nullopt);
  EXPECT_EQ(FillReplyFrom(text.variant), std::nullopt);
  EXPECT_EQ(UndoTokenFrom(text.variant), std::nullopt);
  EXPECT_EQ(FillRequestFrom(nullptr), std::nullopt);

  // Eighteen fields, or a password rule that does not exist.
  GVariantBuilder fields;
  g_variant_builder_init(&fields, G_VARIANT_TYPE("aay"));
  for (int i = 0; i < 18; ++i) g_variant_builder_add_value(&fields, g_variant_new_bytestring(""));
  // This tuple has the request's type, so only the count of its fields can refuse it.
  Held short_item(g_variant_new("(s@aayu@aybb)", "1", g_variant_builder_end(&fields), 0u,
                                g_variant_new_bytestring(""), FALSE, FALSE));
  EXPECT_EQ(FillRequestFrom(short_item.variant), std::nullopt);
  FillRequest request;
  Held good(ToVariant(request));
  GVariant* children[6];
  for (gsize i = 0; i < 6; ++i) children[i] = g_variant_get_child_value(good.variant, i);
  g_variant_unref(children[2]);
  // Sunk like the other five children, which are full references already, so that one loop can
  // release all six.
  children[2] = g_variant_ref_sink(g_variant_new_uint32(7));
  // The tuple holds its own references to the children. Its rule 7 lies above kOnly, which is 2.
  Held bad_rule(g_variant_new_tuple(children, 6));
  for (GVariant* child : children) g_variant_unref(child);
  EXPECT_EQ(FillRequestFrom(bad_rule.variant), std::nullopt);
}

}  // namespace
}  // namespace pelterra::autofill
