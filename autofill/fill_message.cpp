/*
 * Packs the fill and undo requests and replies into GVariant tuples and unpacks them again at the
 * receiving end. Each reader checks the tuple's type before it extracts anything, since
 * g_variant_get needs a format that fits the value, and then checks the numbers that become an
 * enum. Every writer returns a floating variant, so whoever receives it must sink it. Item values
 * and the password's site travel as raw bytes, while the reply's texts are repaired into UTF-8
 * first.
 */
#include "autofill/fill_message.h"

#include <vector>

namespace pelterra::autofill {
namespace {

// token, the item's fields, the password's use, the password's site, whether to extend the undo,
// whether a load runs it
constexpr char kRequestType[] = "(saayuaybb)";
// address, changed, withheld, problem, amount, message
constexpr char kReplyType[] = "(sttuts)";

// Bytes, not a string: a value may hold NUL characters and need not be valid UTF-8.
GVariant* BytesVariant(const std::string& bytes) {
  // GLib copies the bytes, so the string may go away once this returns.
  return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes.data(), bytes.size(), sizeof(char));
}

std::string BytesOf(GVariant* variant) {
  gsize size = 0;
  const auto* data =
      static_cast<const char*>(g_variant_get_fixed_array(variant, &size, sizeof(char)));
  // The length comes from the array and not from a terminator, which keeps NUL characters inside a
  // value.
  return std::string(data, size);
}

// `text` as a GVariant string, which must be valid UTF-8.
GVariant* TextVariant(const std::string& text) {
  // g_utf8_make_valid allocates a new string and the variant takes it over, so nothing is left to
  // free here.
  return g_variant_new_take_string(
      g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size())));
}

bool IsOfType(GVariant* variant, const char* type) {
  return variant != nullptr && g_variant_is_of_type(variant, G_VARIANT_TYPE(type));
}

}  // namespace

GVariant* ToVariant(const FillRequest& request) {
  std::vector<GVariant*> fields;
  // The array carries no field names. FillRequestFrom looks up each value by the field's enum
  // value, so kFields must list the fields in that order.
  for (items::Field field : items::kFields) fields.push_back(BytesVariant(request.item[field]));
  // Each "@" puts in a variant built beforehand, and the tuple takes over its floating reference.
  return g_variant_new("(s@aayu@aybb)", request.token.c_str(),
                       g_variant_new_array(G_VARIANT_TYPE_BYTESTRING, fields.data(), fields.size()),
                       static_cast<guint32>(request.password), BytesVariant(request.password_site),
                       request.extend_undo, request.on_load);
}

std::optional<FillRequest> FillRequestFrom(GVariant* variant) {
  if (!IsOfType(variant, kRequestType)) return std::nullopt;
  FillRequest request;
  const gchar* token = nullptr;
  GVariant* fields = nullptr;
  guint32 password = 0;
  GVariant* password_site = nullptr;
  gboolean extend_undo = FALSE;
  gboolean on_load = FALSE;
  // "&s" lends a pointer into `variant`, while "@" hands out new references that must be released
  // here.
  g_variant_get(variant, "(&s@aayu@aybb)", &token, &fields, &password, &password_site, &extend_undo,
                &on_load);
  request.password_site = BytesOf(password_site);
  g_variant_unref(password_site);
  // The type "aay" fits an array of any length, so the count needs its own check. The password
  // rule must be 0, 1 or 2 to be cast to PasswordUse.
  const bool complete = g_variant_n_children(fields) == items::kFieldCount &&
                        password <= static_cast<guint32>(PasswordUse::kOnly);
  if (complete) {
    for (items::Field field : items::kFields) {
      GVariant* value = g_variant_get_child_value(fields, static_cast<gsize>(field));
      request.item[field] = BytesOf(value);
      g_variant_unref(value);
    }
  }
  g_variant_unref(fields);
  // Leaves only now, so that `fields` is released on both paths.
  if (!complete) return std::nullopt;
  request.token = token;
  request.password = static_cast<PasswordUse>(password);
  request.extend_undo = extend_undo;
  request.on_load = on_load;
  return request;
}

GVariant* ToVariant(const FillReply& reply) {
  // g_variant_new takes variable arguments, so each number is cast to the exact width that "t" or
  // "u" reads.
  return g_variant_new("(@sttut@s)", TextVariant(reply.address),
                       static_cast<guint64>(reply.changed), static_cast<guint64>(reply.withheld),
                       static_cast<guint32>(reply.problem), static_cast<guint64>(reply.amount),
                       TextVariant(reply.message));
}

std::optional<FillReply> FillReplyFrom(GVariant* variant) {
  if (!IsOfType(variant, kReplyType)) return std::nullopt;
  FillReply reply;
  const gchar* address = nullptr;
  const gchar* message = nullptr;
  guint32 problem = 0;
  guint64 changed = 0, withheld = 0, amount = 0;
  g_variant_get(variant, "(&sttut&s)", &address, &changed, &withheld, &problem, &amount,
                &message);
  // Relies on kScriptFailed being the last enumerator: 3 passes, 4 is refused.
  if (problem > static_cast<guint32>(PageProblem::kScriptFailed)) return std::nullopt;
  reply.address = address;
  reply.changed = changed;
  reply.withheld = withheld;
  reply.problem = static_cast<PageProblem>(problem);
  reply.amount = amount;
  reply.message = message;
  return reply;
}

GVariant* UndoRequestVariant(const std::string& token) {
  return g_variant_new("(s)", token.c_str());
}

std::optional<std::string> UndoTokenFrom(GVariant* variant) {
  if (!IsOfType(variant, "(s)")) return std::nullopt;
  const gchar* token = nullptr;
  g_variant_get(variant, "(&s)", &token);
  // Copies the token, which until here is borrowed from `variant`.
  return std::string(token);
}

GVariant* UndoReplyVariant(std::size_t restored) {
  return g_variant_new("(t)", static_cast<guint64>(restored));
}

std::optional<std::size_t> UndoRestoredFrom(GVariant* variant) {
  if (!IsOfType(variant, "(t)")) return std::nullopt;
  guint64 restored = 0;
  g_variant_get(variant, "(t)", &restored);
  return static_cast<std::size_t>(restored);
}

}  // namespace pelterra::autofill
