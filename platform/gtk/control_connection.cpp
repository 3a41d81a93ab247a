/*
 * Serves one client, one request at a time. read_next waits for a line, on_line passes it to
 * handle_control_request, send writes the answer, and on_written starts the next read. Answers
 * therefore leave in the order of the requests, and a single output buffer is enough. End of input
 * or an I/O error leads to close, which has the owner destroy the object.
 */
#include "platform/gtk/control_connection.h"

#include <utility>

#include "platform/gtk/control_requests.h"

namespace inkveil::gtk {

ControlConnection::ControlConnection(ControlTarget target, GSocketConnection* connection,
                                     std::function<void(ControlConnection*)> closed)
    : target_(target),
      closed_(std::move(closed)),
      connection_(retain(connection)),
      input_(adopt(
          g_data_input_stream_new(g_io_stream_get_input_stream(G_IO_STREAM(connection_.get()))))),
      cancellable_(adopt(g_cancellable_new())) {
  g_data_input_stream_set_newline_type(input_.get(), G_DATA_STREAM_NEWLINE_TYPE_LF);
  // GIO reports completion through the main loop, so on_line cannot run before the owner has
  // stored this object.
  read_next();
}

// Pending operations end with G_IO_ERROR_CANCELLED; their callbacks then touch nothing of ours.
ControlConnection::~ControlConnection() { g_cancellable_cancel(cancellable_.get()); }

void ControlConnection::read_next() {
  g_data_input_stream_read_line_async(input_.get(), G_PRIORITY_DEFAULT, cancellable_.get(),
                                      &ControlConnection::on_line, this);
}

void ControlConnection::on_line(GObject* source, GAsyncResult* result, gpointer self) {
  ErrorSlot error;
  gsize length = 0;
  const GCharPtr line(g_data_input_stream_read_line_finish(G_DATA_INPUT_STREAM(source), result,
                                                           &length, error.out()));
  // Must come before self is used: after a cancellation the connection may already be destroyed.
  if (error.is(G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  auto* connection = static_cast<ControlConnection*>(self);
  // A null line means end of input or a read error; both end the connection.
  if (!line) {
    connection->close();
    return;
  }
  const std::string_view text(line.get(), length);
  // Lines end at LF, so a blank line sent as CR LF arrives as "\r". It gets no answer, and reading
  // has to be restarted here because no write will do it.
  if (text.find_first_not_of(" \t\r") == std::string_view::npos) {
    connection->read_next();
    return;
  }
  handle_control_request(connection->target_, text, connection->cancellable_.get(),
                         [connection](nlohmann::json answer) { connection->send(answer); });
}

void ControlConnection::send(const nlohmann::json& answer) {
  // Replacement of invalid UTF-8 keeps a script's odd string from ending the connection.
  outgoing_ = answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  GOutputStream* output = g_io_stream_get_output_stream(G_IO_STREAM(connection_.get()));
  // The write does not copy the buffer, so outgoing_ must stay unchanged until on_written runs.
  g_output_stream_write_all_async(output, outgoing_.data(), outgoing_.size(), G_PRIORITY_DEFAULT,
                                  cancellable_.get(), &ControlConnection::on_written, this);
}

void ControlConnection::on_written(GObject* source, GAsyncResult* result, gpointer self) {
  ErrorSlot error;
  const gboolean written =
      g_output_stream_write_all_finish(G_OUTPUT_STREAM(source), result, nullptr, error.out());
  if (error.is(G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  auto* connection = static_cast<ControlConnection*>(self);
  if (written == FALSE) {
    connection->close();
    return;
  }
  connection->read_next();
}

void ControlConnection::close() {
  g_io_stream_close(G_IO_STREAM(connection_.get()), nullptr, nullptr);
  // The callback destroys this object and closed_ with it, so a local copy is run. Nothing may
  // touch the connection after the call.
  const auto closed = closed_;
  closed(this);
}

}  // namespace inkveil::gtk
