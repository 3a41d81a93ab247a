// One web view's end of the command bridge: its own user content manager, which injects the
// window label at document start and carries the "inkveil" message handler. Owning one manager
// per view is what tells the sender apart: the message itself never names it.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/page_handlers.h"
#include "platform/gtk/signal_connection.h"

namespace inkveil::gtk {

class PageBridge {
 public:
  // handlers must outlive the bridge.
  PageBridge(std::string label, const PageHandlers& handlers);
  ~PageBridge();
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;

  [[nodiscard]] WebKitUserContentManager* manager() const { return manager_.get(); }

 private:
  void handle(JSCValue* message, WebKitScriptMessageReply* reply) const;

  class Queue;

  std::string label_;
  GObjectPtr<WebKitUserContentManager> manager_;
  std::shared_ptr<Queue> queue_;
  SignalConnection message_signal_;
};

}  // namespace inkveil::gtk
