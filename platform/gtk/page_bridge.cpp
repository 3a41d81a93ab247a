#include "platform/gtk/page_bridge.h"

#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "core/bridge/dispatcher.h"
#include "core/bridge/page_message.h"
#include "core/bridge/printable.h"

namespace inkveil::gtk {
namespace {

constexpr const char* kHandlerName = "inkveil";

// Message text up to this size is parsed on the main loop (well under a millisecond); larger
// text is parsed on a worker thread.
constexpr std::size_t kParseOnLoopBytes = 64 * 1024;

std::string label_script(const std::string& label) {
  const nlohmann::json encoded = label;
  return "window.__INKVEIL_WINDOW__ = Object.freeze({label: " + encoded.dump() + "});";
}

// Answers may come on a later main-loop turn (dialogs), so the reply and the script context it
// converts into are kept alive by the callback that answers. A message posted as JSON text is
// answered with JSON text: a value handed back is rebuilt by the engine, which does not keep the
// order of an object's keys.
bridge::Reply make_reply(WebKitScriptMessageReply* reply, JSCContext* context, bool as_text) {
  std::shared_ptr<WebKitScriptMessageReply> held(webkit_script_message_reply_ref(reply),
                                                 webkit_script_message_reply_unref);
  std::shared_ptr<JSCContext> js(static_cast<JSCContext*>(g_object_ref(context)), GObjectUnref{});
  return [held = std::move(held), js = std::move(js),
          as_text](platform::Result<bridge::json> result) {
    if (!result) {
      // A C string ends at the first NUL: the text goes out with its controls escaped.
      const auto text = bridge::printable(result.error());
      webkit_script_message_reply_return_error_message(held.get(), text.c_str());
      return;
    }
    if (result->is_string()) {
      // A string goes over as it is: a stored drawing's text (megabytes) is neither escaped nor
      // parsed again on the main loop. To a message in JSON text it goes as {text}, which JSON
      // text cannot be mistaken for.
      const auto& string = result->get_ref<const std::string&>();
      const GBytesPtr bytes(g_bytes_new_static(string.data(), string.size()));
      auto value = adopt(jsc_value_new_string_from_bytes(js.get(), bytes.get()));
      if (as_text) {
        auto wrapped = adopt(jsc_value_new_object(js.get(), nullptr, nullptr));
        jsc_value_object_set_property(wrapped.get(), "text", value.get());
        webkit_script_message_reply_return_value(held.get(), wrapped.get());
        return;
      }
      webkit_script_message_reply_return_value(held.get(), value.get());
      return;
    }
    const std::string text = result->dump(-1, ' ', false, bridge::json::error_handler_t::replace);
    auto value = adopt(as_text ? jsc_value_new_string(js.get(), text.c_str())
                               : jsc_value_new_from_json(js.get(), text.c_str()));
    webkit_script_message_reply_return_value(held.get(), value.get());
  };
}

// The length of a string value in UTF-16 units (never more than its UTF-8 bytes) and its first
// `head` units, read in the script context without copying the rest out.
std::pair<std::size_t, std::string> length_and_head(JSCValue* text, unsigned head) {
  auto measure = adopt(
      jsc_context_evaluate(jsc_value_get_context(text), "(s, n) => [s.length, s.slice(0, n)]", -1));
  auto found = adopt(
      jsc_value_function_call(measure.get(), JSC_TYPE_VALUE, text, G_TYPE_UINT, head, G_TYPE_NONE));
  if (!found || !jsc_value_is_array(found.get())) return {0, {}};
  auto length = adopt(jsc_value_object_get_property_at_index(found.get(), 0));
  auto start = adopt(jsc_value_object_get_property_at_index(found.get(), 1));
  GCharPtr start_text(jsc_value_to_string(start.get()));
  return {static_cast<std::size_t>(jsc_value_to_double(length.get())),
          start_text ? std::string(start_text.get()) : std::string()};
}

// The cmd the message claims, read from the script value without serialising anything.
std::string claimed_command(JSCValue* message) {
  if (!jsc_value_is_object(message)) return {};
  auto cmd = adopt(jsc_value_object_get_property(message, "cmd"));
  if (!cmd || !jsc_value_is_string(cmd.get())) return {};
  GCharPtr text(jsc_value_to_string(cmd.get()));
  return text ? std::string(text.get()) : std::string();
}

}  // namespace

// Messages are handed to the application in the order they came, although a large one is
// parsed on a worker thread meanwhile: the drawing store relies on that order.
class PageBridge::Queue {
 public:
  explicit Queue(const PageHandlers& handlers) : handlers_(&handlers) {}

  void detach() { handlers_ = nullptr; }

  std::size_t size_limit(std::string_view command) const {
    return handlers_ != nullptr && handlers_->size_limit ? handlers_->size_limit(command)
                                                         : bridge::kSmallMessageBytes;
  }

  void push_decoded(platform::Result<bridge::Call> call, bridge::Reply answer) {
    auto& slot = messages_.emplace_back(std::make_shared<Slot>());
    slot->answer = std::move(answer);
    slot->decoded = std::move(call);
    drain();
  }

  void push_on_worker(GCharPtr text, std::size_t bytes, std::string claimed, std::string sender,
                      bridge::Reply answer, const std::shared_ptr<Queue>& self) {
    auto& slot = messages_.emplace_back(std::make_shared<Slot>());
    slot->answer = std::move(answer);
    // The decoded command's limit is known only after parsing; the worker cannot ask the
    // application, so it gets the limit of the largest commands and the check is redone here.
    auto job = std::make_unique<Job>(Job{.text = std::move(text),
                                         .bytes = bytes,
                                         .claimed = std::move(claimed),
                                         .sender = std::move(sender),
                                         .limit = bridge::kLargeMessageBytes,
                                         .result = std::nullopt});
    auto waiting = std::make_unique<Waiting>(Waiting{self, slot});
    const GObjectPtr<GTask> task(g_task_new(nullptr, nullptr, &Queue::parsed, waiting.release()));
    g_task_set_task_data(task.get(), job.release(),
                         [](gpointer data) { std::unique_ptr<Job>(static_cast<Job*>(data)); });
    g_task_run_in_thread(task.get(), &Queue::parse_in_thread);
  }

 private:
  struct Slot {
    std::optional<platform::Result<bridge::Call>> decoded;  // empty while a worker parses it
    bridge::Reply answer;
  };
  struct Job {
    GCharPtr text;
    std::size_t bytes = 0;
    std::string claimed;
    std::string sender;
    std::size_t limit = 0;
    std::optional<platform::Result<bridge::Call>> result;
  };
  struct Waiting {
    std::weak_ptr<Queue> queue;
    std::shared_ptr<Slot> slot;
  };

  static void parse_in_thread(GTask* task, gpointer, gpointer data, GCancellable*) {
    auto& job = *static_cast<Job*>(data);
    const auto limit = job.limit;
    job.result = bridge::decode_page_message(std::string_view(job.text.get(), job.bytes),
                                             job.claimed, std::move(job.sender),
                                             [limit](std::string_view) { return limit; });
    g_task_return_boolean(task, TRUE);
  }

  static void parsed(GObject*, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<Waiting> waiting(static_cast<Waiting*>(data));
    auto& job = *static_cast<Job*>(g_task_get_task_data(G_TASK(result)));
    waiting->slot->decoded = std::move(job.result);
    if (auto queue = waiting->queue.lock(); queue && *waiting->slot->decoded) {
      const auto& call = **waiting->slot->decoded;
      if (auto fits = bridge::check_message_size(
              job.bytes, call.name,
              [&queue](std::string_view command) { return queue->size_limit(command); });
          !fits) {
        waiting->slot->decoded = std::unexpected(fits.error());
      }
    }
    if (auto queue = waiting->queue.lock()) queue->drain();
  }

  void drain() {
    if (draining_) return;
    draining_ = true;
    while (!messages_.empty() && messages_.front()->decoded) {
      const auto slot = std::move(messages_.front());
      messages_.pop_front();
      deliver(std::move(*slot->decoded), slot->answer);
    }
    draining_ = false;
  }

  void deliver(platform::Result<bridge::Call> call, const bridge::Reply& answer) const {
    if (!call) {
      answer(std::unexpected(call.error()));
      return;
    }
    if (handlers_ == nullptr || !handlers_->call) {
      answer(platform::fail("the application is still starting"));
      return;
    }
    handlers_->call(*call, answer);
  }

  const PageHandlers* handlers_;
  std::deque<std::shared_ptr<Slot>> messages_;
  bool draining_ = false;
};

PageBridge::PageBridge(std::string label, const PageHandlers& handlers)
    : label_(std::move(label)),
      manager_(adopt(webkit_user_content_manager_new())),
      queue_(std::make_shared<Queue>(handlers)) {
  const std::string source = label_script(label_);
  const UserScriptPtr script(
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(manager_.get(), script.get());

  webkit_user_content_manager_register_script_message_handler_with_reply(manager_.get(),
                                                                         kHandlerName, nullptr);
  message_signal_ = connect(
      manager_.get(), "script-message-with-reply-received::inkveil",
      [this](WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply) {
        handle(message, reply);
        return gboolean{TRUE};
      });
}

PageBridge::~PageBridge() {
  message_signal_.disconnect();
  queue_->detach();
}

void PageBridge::handle(JSCValue* message, WebKitScriptMessageReply* reply) const {
  const auto limit_of = [this](std::string_view command) { return queue_->size_limit(command); };
  // The page's bridge posts JSON text; a script may post the object itself.
  const bool as_text = jsc_value_is_string(message);
  auto answer = make_reply(reply, jsc_value_get_context(message), as_text);
  std::string claimed;
  GCharPtr text;
  if (as_text) {
    // A message over its command's limit is refused before its text is copied out.
    auto [length, head] = length_and_head(message, 300);
    claimed = bridge::claimed_command_of_text(head);
    if (auto fits = bridge::check_message_size(length, claimed, limit_of); !fits) {
      queue_->push_decoded(std::unexpected(fits.error()), std::move(answer));
      return;
    }
    text.reset(jsc_value_to_string(message));
  } else {
    claimed = claimed_command(message);
    text.reset(jsc_value_to_json(message, 0));
  }
  if (!text) {
    // JSON.stringify gives up on a value nested too deeply for its stack, among others.
    queue_->push_decoded(
        platform::fail("invalid bridge message: it has no JSON form (nested too deeply?)"),
        std::move(answer));
    return;
  }
  const std::string_view view(text.get());
  if (auto fits = bridge::check_message_size(view.size(), claimed, limit_of); !fits) {
    queue_->push_decoded(std::unexpected(fits.error()), std::move(answer));
    return;
  }
  if (view.size() <= kParseOnLoopBytes) {
    queue_->push_decoded(bridge::decode_page_message(view, claimed, label_, limit_of),
                         std::move(answer));
    return;
  }
  queue_->push_on_worker(std::move(text), view.size(), std::move(claimed), label_,
                         std::move(answer), queue_);
}

}  // namespace inkveil::gtk
