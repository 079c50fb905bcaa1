/*
 * Makes asynchronous calls into a view's document and sees that each is answered at most once.
 * CallScript and SendToPage wrap the caller's function in a shared OneAnswer, held both by
 * WebKit's callback and by a handler on the document's cancellation. Whichever comes first
 * answers, and the other then finds nothing left to call. The callbacks themselves hang on
 * `lifetime_`, not on the document, so that a late result is still finished and freed.
 */
#include "browser/page_calls.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <utility>

#include "base/glib_ptr.h"
#include "browser/web_browser.h"

namespace pelterra::browser {
namespace {

// One answer, given once: by the page, or with nothing when its document goes.
template <class Answer>
class OneAnswer {
 public:
  explicit OneAnswer(std::function<void(Answer)> done) : done_(std::move(done)) {}
  void Give(Answer answer) {
    // The function is taken out before it is called, so a second Give does nothing, even one made
    // from within `done`. An empty function is passed over.
    if (auto done = std::exchange(done_, nullptr)) done(std::move(answer));
  }

 private:
  std::function<void(Answer)> done_;
};

// The answer of a call to the document of `document`, which gives it nothing when that document
// goes, unless the caller has gone (`lifetime`).
template <class Answer>
std::shared_ptr<OneAnswer<Answer>> AnswerOf(std::function<void(Answer)> done,
                                            const Cancellation& document,
                                            const Cancellation& lifetime) {
  // Shared, because the cancellation handler and the WebKit callback each need it and either may
  // be the last to let go. Answer{} is "nothing" for both uses: an empty optional or a null
  // pointer.
  auto answer = std::make_shared<OneAnswer<Answer>>(std::move(done));
  document.OnCancel(lifetime.Guard([answer] { answer->Give(Answer{}); }));
  return answer;
}

}  // namespace

void PageCalls::CallScript(const std::string& function_body,
                           const std::map<std::string, std::string>& string_args,
                           ScriptDone done) {
  GVariantBuilder builder;
  // With the full type given at the start, an empty `string_args` still ends as a valid empty
  // dictionary. GVariant strings have to be UTF-8.
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  for (const auto& [name, value] : string_args) {
    g_variant_builder_add(&builder, "{sv}", name.c_str(), g_variant_new_string(value.c_str()));
  }
  auto answer = AnswerOf<std::optional<std::string>>(std::move(done), document_.get(),
                                                     lifetime_.get());
  const auto [callback, data] =
      AsyncAnswer(lifetime_.get(), [answer](GObject* source, GAsyncResult* result) {
        GError* error = nullptr;
        GObjectPtr<JSCValue> value(webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &error));
        if (error) {
          g_error_free(error);
          answer->Give(std::nullopt);
          return;
        }
        std::optional<std::string> text;
        // A script that returns undefined or null gives nothing, the same answer as a failed call;
        // an empty string is still a result and arrives as "".
        if (value && !jsc_value_is_undefined(value.get()) && !jsc_value_is_null(value.get())) {
          GCharPtr converted(jsc_value_to_string(value.get()));
          if (converted) text = converted.get();
        }
        answer->Give(std::move(text));
      });
  webkit_web_view_call_async_javascript_function(
      view_, function_body.c_str(), static_cast<gssize>(function_body.size()),
      g_variant_builder_end(&builder), kScriptWorldName, nullptr, document_.get().gio(), callback,
      data);
}

void PageCalls::SendToPage(const char* name, GVariant* parameters, PageReply done) {
  auto answer = AnswerOf<GVariant*>(std::move(done), document_.get(), lifetime_.get());
  const auto [callback, data] =
      AsyncAnswer(lifetime_.get(), [answer](GObject* source, GAsyncResult* result) {
        GError* error = nullptr;
        GObjectPtr<WebKitUserMessage> reply(
            webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(source), result, &error));
        if (error) {
          // Being cancelled is the expected end of a call whose document has gone, so only other
          // errors are worth a warning.
          if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
            g_warning("The page did not answer the program: %s", error->message);
          }
          g_error_free(error);
          answer->Give(nullptr);
          return;
        }
        // The parameters belong to `reply`, which is released when this callback ends, so `done`
        // has to copy what it keeps. They are also null when the reply carries none.
        answer->Give(webkit_user_message_get_parameters(reply.get()));
      });
  webkit_web_view_send_message_to_page(view_, webkit_user_message_new(name, parameters),
                                       document_.get().gio(), callback, data);
}

}  // namespace pelterra::browser
