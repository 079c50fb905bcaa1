/*
 * Has WebKit save the page as MHTML and collects the bytes in memory. Save starts the work; its
 * callback hands the stream to ReadMore, which reads one chunk at a time and starts the next read
 * from its own callback until the stream ends, fails or passes the bound. Both steps use one child
 * of the document's cancellation, so a new document gives up whichever is under way.
 */
#include "browser/page_saving.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <utility>

#include "base/glib_ptr.h"
#include "base/translation.h"

namespace pelterra::browser {
namespace {

constexpr gsize kChunk = 64 * 1024;

// A saved page read chunk by chunk, up to its bound.
struct Reading {
  GObjectPtr<GInputStream> stream;
  std::size_t largest;
  Cancellation cancellation;
  PageSaving::Saved done;
  std::string bytes;
};

// Each pending read's callback holds `reading`, which keeps the stream and the bytes alive between
// chunks. Every path through the callback either calls `done` or starts one more read, never both.
void ReadMore(std::shared_ptr<Reading> reading) {
  auto [callback, data] =
      AsyncAnswer(reading->cancellation, [reading](GObject* source, GAsyncResult* result) {
        GError* error = nullptr;
        GBytes* chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
        if (chunk == nullptr) {
          reading->done(Error{ErrorKind::kIo, error->message});
          g_error_free(error);
          return;
        }
        gsize size = 0;
        const auto* read = static_cast<const char*>(g_bytes_get_data(chunk, &size));
        if (size > 0) reading->bytes.append(read, size);
        g_bytes_unref(chunk);
        // An empty chunk is the end of the stream, not an error; the bytes so far have passed the
        // check below on earlier rounds.
        if (size == 0) return reading->done(std::move(reading->bytes));
        // Checked after the chunk is added, so the text can pass the bound by at most one chunk.
        // With `largest` at 10485760, exactly that many bytes are kept, and one more gives the
        // error with "10".
        if (reading->bytes.size() > reading->largest) {
          // TRANSLATORS: %1 is the largest size of a page that is kept, in MB.
          return reading->done(Error{
              ErrorKind::kInvalidData,
              Compose(N_("the page is larger than %1 MB"),
                      {std::to_string(reading->largest / (1024 * 1024))})});
        }
        ReadMore(reading);
      });
  g_input_stream_read_bytes_async(reading->stream.get(), kChunk, G_PRIORITY_DEFAULT,
                                  reading->cancellation.gio(), callback, data);
}

}  // namespace

void PageSaving::Save(std::size_t largest, Saved done) {
  const Cancellation cancellation = document_.get().Child();
  auto [callback, data] = AsyncAnswer(
      cancellation, [cancellation, largest, done = std::move(done)](GObject* source,
                                                                   GAsyncResult* result) {
        GError* error = nullptr;
        GInputStream* stream =
            webkit_web_view_save_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (stream == nullptr) {
          // `error` is tested before use, so a failure without one still reaches `done`, with an
          // empty message.
          done(Error{ErrorKind::kIo, error ? error->message : ""});
          if (error) g_error_free(error);
          return;
        }
        ReadMore(std::make_shared<Reading>(
            Reading{GObjectPtr<GInputStream>(stream), largest, cancellation, done, {}}));
      });
  webkit_web_view_save(view_, WEBKIT_SAVE_MODE_MHTML, cancellation.gio(), callback, data);
}

}  // namespace pelterra::browser
