/*
 * Carries the overlay page's workspace calls to the store, which is used only inside jobs on the
 * worker. A handler checks its arguments on the main loop, moves the values into a job and submits
 * it with the reply; the job calls the store, and its result becomes the answer. Jobs run after
 * the handler has returned, so they own their data. The helpers turn JSON lists into entries and
 * build the paths that error messages name. Refused calls travel through the same queue as
 * accepted ones, which keeps the answers in call order.
 */
#include "shell/workspace_commands.h"

#include <string>
#include <utility>
#include <vector>

#include "core/bridge/args.h"
#include "core/settings.h"

namespace inkveil {
namespace {

using bridge::Access;
using bridge::Args;
using bridge::Call;
using bridge::json;
using bridge::Reply;
using store::ChatEntry;
using store::ChatList;
using store::PageEntry;
using store::StoreWorker;
using store::WorkspaceStore;

// Builds the prefix for the fields of a list element: at("chats[2].", "pages", 0) gives
// "chats[2].pages[0].". The final dot lets a field name follow directly; messages about the
// element itself cut it off.
std::string at(std::string_view path, std::string_view key, std::size_t index) {
  return std::string(path) + std::string(key) + "[" + std::to_string(index) + "].";
}

// Wraps the number as JSON so that both branches of timestamp return the same type.
platform::Result<json> number(const Args& args, std::string_view key) {
  return bridge::then(args.number(key),
                      [](double value) -> platform::Result<json> { return value; });
}

// Keeps integers integral: a timestamp reads back exactly as it was sent.
platform::Result<json> timestamp(const Args& args, const json& object, std::string_view key) {
  const auto found = object.find(key);
  // A double holds whole numbers exactly only up to 2^53, so an integer is passed on untouched.
  // Fractions, missing fields and wrong types go to number, which gives the value or the error.
  if (found != object.end() && found->is_number_integer()) return *found;
  return number(args, key);
}

// Reads only the four list fields; other keys of the page are ignored. The path must end in a dot,
// because the message for a non-object drops its last character.
platform::Result<PageEntry> page_entry(std::string_view command, const json& page,
                                       const std::string& path) {
  if (!page.is_object()) {
    return platform::fail("invalid args `" + path.substr(0, path.size() - 1) + "` for command `" +
                          std::string(command) + "`: expected an object");
  }
  const Args args(command, page, path);
  return bridge::then(bridge::all(args.string("id"), args.string("title"),
                                  timestamp(args, page, "timestamp"), args.boolean("isPinned")),
                      [](std::string id, std::string title, json when, bool pinned) {
                        return platform::Result<PageEntry>(
                            PageEntry{std::move(id), std::move(title), std::move(when), pinned});
                      });
}

// One chat of a chats list: its pages as list fields, or (with records) as whole Page records.
platform::Result<ChatEntry> chat_entry(std::string_view command, const json& chat,
                                       const std::string& path, std::vector<std::string>* records) {
  // The chat must already be known to be an object; chat_list checks that before it calls.
  const Args fields(command, chat, path);
  return bridge::then(bridge::all(fields.string("id"), fields.string("title"),
                                  timestamp(fields, chat, "timestamp"), fields.array("pages")),
                      [&](std::string id, std::string title, json when,
                          const json* pages) -> platform::Result<ChatEntry> {
                        ChatEntry entry{std::move(id), std::move(title), std::move(when), {}};
                        // The first bad page ends the whole call with its error, so a partly
                        // filled entry is not returned.
                        for (std::size_t j = 0; j < pages->size(); ++j) {
                          const json& page = (*pages)[j];
                          const std::string page_path = at(path, "pages", j);
                          // A non-null records selects the import form, where the store's own
                          // check supplies the list fields. The error it gives is wrapped in the
                          // same wording as the other argument errors.
                          if (records != nullptr) {
                            auto checked = store::check_page_record(page);
                            if (!checked) {
                              return platform::fail("invalid args `" +
                                                    page_path.substr(0, page_path.size() - 1) +
                                                    "` for command `" + std::string(command) +
                                                    "`: " + checked.error());
                            }
                            entry.pages.push_back(std::move(*checked));
                            // Added together with the entry above, so the texts line up with the
                            // pages counted across all chats. With two pages in the first chat and
                            // one in the second, records[2] belongs to the second chat's page.
                            records->push_back(page.dump());
                            continue;
                          }
                          auto checked = page_entry(command, page, page_path);
                          if (!checked) return std::unexpected(checked.error());
                          entry.pages.push_back(std::move(*checked));
                        }
                        return entry;
                      });
}

// The chats list of save_chats (page list fields only) or import_workspace (whole Page records,
// whose JSON text goes to `records` in list order).
platform::Result<ChatList> chat_list(std::string_view command, const json& arguments,
                                     std::vector<std::string>* records) {
  // Chats are read before the two active ids, so a bad chat is reported first. Whether the ids
  // name a chat or page in the list is not checked here.
  const Args args(command, arguments);
  return bridge::then(args.array("chats"), [&](const json* chats) -> platform::Result<ChatList> {
    ChatList list;
    for (std::size_t i = 0; i < chats->size(); ++i) {
      const json& chat = (*chats)[i];
      if (!chat.is_object()) {
        return platform::fail("invalid args `chats[" + std::to_string(i) + "]` for command `" +
                              std::string(command) + "`: expected an object");
      }
      auto entry = chat_entry(command, chat, at("", "chats", i), records);
      if (!entry) return std::unexpected(entry.error());
      list.chats.push_back(std::move(*entry));
    }
    return bridge::then(
        bridge::all(args.string("activeChatId"), args.string("activePageId")),
        [&](std::string chat_id, std::string page_id) -> platform::Result<ChatList> {
          list.active_chat_id = std::move(chat_id);
          list.active_page_id = std::move(page_id);
          // The list is captured by reference, so without the move it would be copied with all its
          // chats.
          return std::move(list);
        });
  });
}

// save_page's chatTitle and chatTimestamp: the fields of a chat the store may not hold yet.
platform::Result<std::optional<ChatEntry>> new_chat(const Args& args, const json& arguments) {
  // Title and timestamp go together: neither gives nullopt, both give a chat, and one alone is an
  // error that names the other. A null timestamp counts as not sent.
  return bridge::then(
      args.optional_string("chatTitle"),
      [&](std::optional<std::string> title) -> platform::Result<std::optional<ChatEntry>> {
        const auto when = arguments.find("chatTimestamp");
        const bool timed = when != arguments.end() && !when->is_null();
        if (!title && !timed) return std::nullopt;
        // Called only for its error, so a missing title is worded like any other missing argument.
        if (!title) return std::unexpected(args.string("chatTitle").error());
        if (!timed) return std::unexpected(args.number("chatTimestamp").error());
        return bridge::then(timestamp(args, arguments, "chatTimestamp"),
                            [&](json stamp) -> platform::Result<std::optional<ChatEntry>> {
                              // The id stays empty and the pages too; save_page hands the chat id
                              // to the store separately.
                              return ChatEntry{{}, std::move(*title), std::move(stamp), {}};
                            });
      });
}

// Writes have nothing to report on success, so the page gets null.
StoreWorker::Answer null_or_error(const platform::Status& status) {
  if (!status) return std::unexpected(status.error());
  return json(nullptr);
}

// Even a rejected call answers through the worker, so it cannot overtake earlier calls.
void submit(StoreWorker& worker, const Reply& reply, StoreWorker::Job job) {
  worker.submit(std::move(job), reply);
}

void reject(StoreWorker& worker, const Reply& reply, std::string error) {
  // The job ignores the store and only delivers the message, which it owns because the caller's
  // string is gone by then.
  submit(worker, reply, [error = std::move(error)](WorkspaceStore&) -> StoreWorker::Answer {
    return platform::fail(error);
  });
}

}  // namespace

// The commands that carry drawings and images take large messages; the rest small ones.
void add_workspace_commands(bridge::Dispatcher& dispatcher, StoreWorker& worker,
                            SettingsStore& settings) {
  using bridge::MessageSize;
  dispatcher.add(
      "load_workspace", Access::main_only, [&worker, &settings](const Call&, const Reply& reply) {
        // Read here, on the main loop: the settings are not the worker's.
        const auto at_start = settings.current().at_start;
        // The choice is captured by value, so the job does not reach back into the settings.
        submit(worker, reply, [at_start](WorkspaceStore& store) { return store.load(at_start); });
        // After the answer, so the start does not wait for it; still ahead of every later write.
        worker.submit(
            [](WorkspaceStore& store) -> StoreWorker::Answer {
              // Its outcome goes to an empty reply: the page has its one answer from the load
              // above, and a result of this step is not reported.
              store.remove_unreferenced_files();
              return json(nullptr);
            },
            [](const StoreWorker::Answer&) {});
      });

  // The answer is the record's JSON text, handed to the page as a string it parses itself: the
  // main loop never builds (or converts) a tree of a large drawing.
  dispatcher.add("load_page", Access::main_only, [&worker](const Call& call, const Reply& reply) {
    auto id = Args(call.name, call.args).string("id");
    // The early return matters: the id is dereferenced below, which is valid only when it was
    // read.
    if (!id) return reject(worker, reply, id.error());
    submit(worker, reply, [id = std::move(*id)](WorkspaceStore& store) -> StoreWorker::Answer {
      return bridge::then(store.load_page(id), [](std::string text) -> StoreWorker::Answer {
        // Makes a JSON string holding the text; the text is not parsed here.
        return json(std::move(text));
      });
    });
  });

  dispatcher.add(
      "import_workspace", Access::main_only,
      [&worker](const Call& call, const Reply& reply) {
        const Args args(call.name, call.args);
        // Only the presence and type of the list are checked here, which costs little whatever its
        // length.
        if (const auto chats = args.array("chats"); !chats) {
          return reject(worker, reply, chats.error());
        }
        // Checked in depth on the worker: the list may hold every drawing there is.
        submit(worker, reply,
               [name = call.name,
                arguments = call.args](WorkspaceStore& store) -> StoreWorker::Answer {
                 // Filled by chat_list while it checks the list and used by the import right
                 // after, within the same job. If the check fails, the store's import is not
                 // called, so a bad record anywhere stops the import before it starts.
                 std::vector<std::string> records;
                 return bridge::then(chat_list(name, arguments, &records),
                                     [&](const ChatList& list) {
                                       return null_or_error(store.import_workspace(list, records));
                                     });
               });
      },
      MessageSize::large);

  dispatcher.add("save_chats", Access::main_only, [&worker](const Call& call, const Reply& reply) {
    // Checked on the main loop, unlike an import: with no records only the list fields are read,
    // and the command takes small messages. A bad list is therefore refused before a job for the
    // store is made.
    auto list = chat_list(call.name, call.args, nullptr);
    if (!list) return reject(worker, reply, list.error());
    submit(worker, reply, [list = std::move(*list)](WorkspaceStore& store) {
      return null_or_error(store.save_chats(list));
    });
  });

  dispatcher.add(
      "save_page", Access::main_only,
      [&worker](const Call& call, const Reply& reply) {
        const Args args(call.name, call.args);
        // All three are read before anything is queued, so a bad title or timestamp refuses the
        // save as a whole. The page arrives as a string of text, not as a JSON object, and is
        // passed on unread.
        auto values =
            bridge::all(args.string("chatId"), args.string("page"), new_chat(args, call.args));
        if (!values) return reject(worker, reply, values.error());
        auto [chat_id, page, chat] = std::move(*values);
        // Parsed and checked on the worker: a large page must not hold up the main loop.
        submit(worker, reply,
               [chat_id = std::move(chat_id), page = std::move(page),
                chat = std::move(chat)](WorkspaceStore& store) {
                 // The chat is nullopt when the call sent neither chatTitle nor chatTimestamp.
                 return null_or_error(store.save_page(chat_id, page, chat));
               });
      },
      MessageSize::large);

  // A page saved as its changed elements: the stored record keeps the others as they are, so a
  // large page costs the page (and the bridge) only what the user changed.
  dispatcher.add(
      "patch_page", Access::main_only,
      [&worker](const Call& call, const Reply& reply) {
        const Args args(call.name, call.args);
        // Only the types are checked here: page has to be a string and order a list of strings.
        // What they contain is left to the store.
        auto values =
            bridge::all(args.string("chatId"), args.string("page"), args.strings("order"));
        if (!values) return reject(worker, reply, values.error());
        auto [chat_id, page, order] = std::move(*values);
        submit(worker, reply,
               [chat_id = std::move(chat_id), page = std::move(page),
                order = std::move(order)](WorkspaceStore& store) {
                 return null_or_error(store.patch_page(chat_id, page, order));
               });
      },
      MessageSize::large);

  for (const char* name : {"delete_chat", "delete_page"}) {
    // Compared as string_view, since == on two char pointers would compare addresses. The handler
    // captures the resulting flag by value because the loop variables do not outlive the loop.
    const bool chat = std::string_view(name) == "delete_chat";
    dispatcher.add(name, Access::main_only, [&worker, chat](const Call& call, const Reply& reply) {
      auto id = Args(call.name, call.args).string("id");
      if (!id) return reject(worker, reply, id.error());
      submit(worker, reply, [chat, id = std::move(*id)](WorkspaceStore& store) {
        // Both commands share the id check and differ only in this call.
        return null_or_error(chat ? store.delete_chat(id) : store.delete_page(id));
      });
    });
  }

  dispatcher.add(
      "put_file", Access::main_only,
      [&worker](const Call& call, const Reply& reply) {
        const Args args(call.name, call.args);
        store::ImageFile file;
        // Read one at a time, so the answer names the first bad field in the order id, mimeType,
        // dataURL, created.
        auto id = args.string("id");
        if (!id) return reject(worker, reply, id.error());
        auto mime_type = args.string("mimeType");
        if (!mime_type) return reject(worker, reply, mime_type.error());
        auto data_url = args.string("dataURL");
        if (!data_url) return reject(worker, reply, data_url.error());
        // Through timestamp, so an integral creation time stays an integer.
        auto created = timestamp(args, call.args, "created");
        if (!created) return reject(worker, reply, created.error());
        file = {std::move(*id), std::move(*mime_type), std::move(*data_url), std::move(*created)};
        submit(worker, reply, [file = std::move(file)](WorkspaceStore& store) {
          return null_or_error(store.put_file(file));
        });
      },
      MessageSize::large);

  dispatcher.add("get_files", Access::main_only, [&worker](const Call& call, const Reply& reply) {
    // One entry that is not a string refuses the whole call; there is no partial answer.
    auto ids = Args(call.name, call.args).strings("ids");
    if (!ids) return reject(worker, reply, ids.error());
    // The store's result is the answer as it stands, so null_or_error is not needed.
    submit(worker, reply,
           [ids = std::move(*ids)](WorkspaceStore& store) { return store.get_files(ids); });
  });
}

}  // namespace inkveil
