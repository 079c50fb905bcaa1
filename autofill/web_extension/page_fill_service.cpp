#include "autofill/web_extension/page_fill_service.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "autofill/fill_message.h"
#include "autofill/json_text.h"
#include "autofill/web_extension/page_scripts.h"
#include "base/translation.h"
#include "sites/web_address.h"

namespace pelterra::autofill::web_extension {
namespace {

// Set in the fill's world of a document that a load's run has filled.
constexpr char kLoadFilledName[] = "pelterraLoadFilled";

std::size_t CountOf(const std::string& text) {
  return static_cast<std::size_t>(std::strtoull(text.c_str(), nullptr, 10));
}

// The page's top-level document in the program's script world, and the helpers that the fill's
// steps share there, installed once for each window object.
struct FillWorld {
  GObjectPtr<JSCContext> context;
  GObjectPtr<JSCValue> kit;
};

std::optional<FillWorld> EnterWorld(WebKitWebPage* page, WebKitScriptWorld* world,
                                    std::string& error) {
  // The fill reaches the top-level document only. WebKit keeps the page's main frame for the GTK 3
  // build, where the JavaScriptCore API reaches a frame's documents in a script world through it.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  WebKitFrame* frame = webkit_web_page_get_main_frame(page);
  G_GNUC_END_IGNORE_DEPRECATIONS
  FillWorld entered{
      GObjectPtr<JSCContext>(webkit_frame_get_js_context_for_script_world(frame, world)), nullptr};
  entered.kit = InstalledScript(entered.context.get(), "fill_state.js", error);
  if (!entered.kit) return std::nullopt;
  return entered;
}

// The answer of the collect step, read as the JSON array of strings that it answers.
std::optional<std::vector<std::string>> Answer(JSCValue* value, std::string& error) {
  const std::optional<std::string> json = StringOf(value);
  auto answer = json ? ParseJsonStringArray(*json) : std::nullopt;
  if (!answer) error = _("a page script answered something other than a JSON array of strings");
  return answer;
}

// The number that a step answered; 0 for anything else.
std::size_t NumberOf(JSCValue* value) {
  return value && jsc_value_is_number(value)
             ? static_cast<std::size_t>(std::max(0, jsc_value_to_int32(value)))
             : 0;
}

FillReply Failed(std::string message) {
  g_warning("The fill failed: %s", message.c_str());
  FillReply reply;
  reply.problem = PageProblem::kScriptFailed;
  reply.message = std::move(message);
  return reply;
}

// Where the run may write the password in the document at `address`; nothing: the run writes
// nothing at all.
std::optional<PasswordUse> PasswordUseFor(const FillRequest& request, const std::string& address) {
  if (request.password_site.empty() || sites::SiteOf(address) == request.password_site) {
    return request.password;
  }
  if (request.password == PasswordUse::kOnly) return std::nullopt;
  return PasswordUse::kWithhold;
}

// The writes of `plan` for the write step: JSON [element, slot, element, slot, ...], the slots
// indexing the item's values.
std::string WritesJson(const FillPlan& plan) {
  std::string json = "[";
  for (const FillWrite& write : plan.writes) {
    if (json.size() > 1) json += ',';
    json += std::to_string(write.element) + ',' + std::to_string(static_cast<int>(write.slot));
  }
  return json + "]";
}

FillReply Fill(WebKitWebPage* page, WebKitScriptWorld* world, const FillRequest& request) {
  std::string error;
  std::optional<FillWorld> fill = EnterWorld(page, world, error);
  if (!fill) return Failed(error);
  JSCContext* context = fill->context.get();
  // A document keeps its window object, and this world's, while the browser keeps it in memory
  // for Back and Forward: one that a load filled before shows what the user left in it.
  if (request.on_load) {
    GObjectPtr<JSCValue> filled(jsc_context_get_value(context, kLoadFilledName));
    if (filled && jsc_value_to_boolean(filled.get())) return FillReply{};
    GObjectPtr<JSCValue> yes(jsc_value_new_boolean(context, TRUE));
    jsc_context_set_value(context, kLoadFilledName, yes.get());
  }

  GObjectPtr<JSCValue> collect = InstalledScript(context, "collect_fields.js", error);
  if (!collect) return Failed(error);
  GObjectPtr<JSCValue> max_elements(
      jsc_value_new_number(context, static_cast<double>(kMaxFillElements)));
  GObjectPtr<JSCValue> max_name(
      jsc_value_new_number(context, static_cast<double>(kMaxFieldNameLength)));
  GObjectPtr<JSCValue> max_address(
      jsc_value_new_number(context, static_cast<double>(sites::kLongestAddress)));
  GObjectPtr<JSCValue> collected = CallFunction(
      context, collect.get(), {max_elements.get(), max_name.get(), max_address.get()}, error);
  if (!collected) return Failed(error);
  GObjectPtr<JSCValue> answer_value(jsc_value_object_get_property(collected.get(), "answer"));
  GObjectPtr<JSCValue> elements(jsc_value_object_get_property(collected.get(), "elements"));
  const std::optional<std::vector<std::string>> answer = Answer(answer_value.get(), error);
  if (!answer || answer->size() < 2) return Failed(error.empty() ? _("an empty answer") : error);

  FillReply reply;
  const std::string& kind = (*answer)[0];
  reply.address = (*answer)[1];
  if (kind == "no-element-collection") return reply;
  if (kind == "too-many-elements" || kind == "name-too-long") {
    reply.problem =
        kind == "too-many-elements" ? PageProblem::kTooManyElements : PageProblem::kNameTooLong;
    reply.amount = answer->size() > 2 ? CountOf((*answer)[2]) : 0;
    return reply;
  }
  if (kind != "elements") {
    // TRANSLATORS: %1 is the word that the page script answered where it should have named the
    // page's fields; a word of the program, not to be translated.
    return Failed(Compose(_("the collect step answered \"%1\""), {kind}));
  }

  const std::optional<PasswordUse> password = PasswordUseFor(request, reply.address);
  if (!password) return reply;
  std::vector<PageElement> page_elements;
  page_elements.reserve((answer->size() - 2) / 2);
  for (std::size_t i = 2; i + 1 < answer->size(); i += 2) {
    page_elements.push_back({(*answer)[i], (*answer)[i + 1]});
  }
  const FillPlan plan = PlanFill(page_elements, *password);
  reply.withheld = plan.withheld;
  if (plan.writes.empty()) return reply;

  GObjectPtr<JSCValue> write = InstalledScript(context, "write_values.js", error);
  if (!write) return Failed(error);
  std::vector<std::string> values;
  for (items::Field field : items::kFields) values.push_back(request.item[field]);
  GObjectPtr<JSCValue> writes(jsc_value_new_string(context, WritesJson(plan).c_str()));
  GObjectPtr<JSCValue> texts(jsc_value_new_string(context, JsonStringArray(values).c_str()));
  GObjectPtr<JSCValue> token(jsc_value_new_string(context, request.token.c_str()));
  GObjectPtr<JSCValue> extend(jsc_value_new_boolean(context, request.extend_undo));
  GObjectPtr<JSCValue> changed = CallFunction(
      context, write.get(),
      {fill->kit.get(), elements.get(), writes.get(), texts.get(), token.get(), extend.get()},
      error);
  if (!changed) return Failed(error);
  reply.changed = NumberOf(changed.get());
  return reply;
}

std::size_t Undo(WebKitWebPage* page, WebKitScriptWorld* world, const std::string& run) {
  std::string error;
  GObjectPtr<JSCValue> restored;
  if (std::optional<FillWorld> fill = EnterWorld(page, world, error)) {
    JSCContext* context = fill->context.get();
    if (GObjectPtr<JSCValue> undo = InstalledScript(context, "undo_fill.js", error)) {
      GObjectPtr<JSCValue> token(jsc_value_new_string(context, run.c_str()));
      restored = CallFunction(context, undo.get(), {fill->kit.get(), token.get()}, error);
    }
  }
  if (!restored) {
    g_warning("Undo Fill failed: %s", error.c_str());
    return 0;
  }
  return NumberOf(restored.get());
}

gboolean OnUserMessage(WebKitWebPage* page, WebKitUserMessage* message, gpointer world_data) {
  auto* world = static_cast<WebKitScriptWorld*>(world_data);
  const char* name = webkit_user_message_get_name(message);
  GVariant* parameters = webkit_user_message_get_parameters(message);
  GVariant* reply = nullptr;
  if (std::strcmp(name, kFillMessageName) == 0) {
    const std::optional<FillRequest> request = FillRequestFrom(parameters);
    reply =
        ToVariant(request ? Fill(page, world, *request) : Failed(_("a malformed fill request")));
  } else if (std::strcmp(name, kUndoMessageName) == 0) {
    const std::optional<std::string> token = UndoTokenFrom(parameters);
    reply = UndoReplyVariant(token ? Undo(page, world, *token) : 0);
  } else {
    return FALSE;
  }
  webkit_user_message_send_reply(message, webkit_user_message_new(name, reply));
  return TRUE;
}

}  // namespace

void ServePageFill(WebKitWebPage* page, WebKitScriptWorld* world) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(OnUserMessage), world);
}

}  // namespace pelterra::autofill::web_extension
