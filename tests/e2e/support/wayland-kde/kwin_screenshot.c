/* The active screen through KWin's org.kde.KWin.ScreenShot2 (raw ARGB32 through a pipe), written
   to standard output as a binary PPM. */
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(void) {
  GError *error = NULL;
  GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, &error);
  if (!bus) { fprintf(stderr, "kwin-screenshot: %s\n", error->message); return 1; }
  int ends[2];
  if (pipe(ends) != 0) { perror("kwin-screenshot: pipe"); return 1; }
  GUnixFDList *fds = g_unix_fd_list_new();
  /* The message carries this index into the list, not the descriptor number itself. Appending
     duplicates the descriptor, so the original can be closed right away. */
  int index = g_unix_fd_list_append(fds, ends[1], &error);
  close(ends[1]);
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&options, "{sv}", "include-cursor", g_variant_new_boolean(FALSE));
  /* Asks for the output's real pixels rather than its scaled, logical size. */
  g_variant_builder_add(&options, "{sv}", "native-resolution", g_variant_new_boolean(TRUE));
  /* Waits up to 10 seconds for the reply. The pipe is read only afterwards, so this relies on KWin
     replying without waiting for the whole image to be taken from the pipe. */
  GVariant *reply = g_dbus_connection_call_with_unix_fd_list_sync(
      bus, "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
      "CaptureActiveScreen", g_variant_new("(a{sv}h)", &options, index), G_VARIANT_TYPE("(a{sv})"),
      G_DBUS_CALL_FLAGS_NONE, 10000, fds, NULL, NULL, &error);
  /* The list holds a copy of the write end: the read below ends only once it is closed. */
  g_object_unref(fds);
  if (!reply) { fprintf(stderr, "kwin-screenshot: %s\n", error->message); return 1; }
  /* A key that is missing or has another type leaves its 0, and a width of 0 is rejected below. */
  guint32 width = 0, height = 0, stride = 0;
  GVariant *meta = g_variant_get_child_value(reply, 0);
  g_variant_lookup(meta, "width", "u", &width);
  g_variant_lookup(meta, "height", "u", &height);
  g_variant_lookup(meta, "stride", "u", &stride);
  /* stride is the length of a row in bytes and may be more than width * 4, so it sets both the
     size and the row offsets. */
  size_t size = (size_t)stride * height, got = 0;
  unsigned char *data = malloc(size);
  while (got < size) {
    ssize_t n = read(ends[0], data + got, size - got);
    /* A pipe hands the image over in pieces, hence the loop. 0 means that every write end is
       closed, and stopping early is caught as a short image. */
    if (n <= 0) break;
    got += (size_t)n;
  }
  if (got < size || width == 0) { fprintf(stderr, "kwin-screenshot: short image\n"); return 1; }
  /* The PPM header: binary RGB, the size, and 255 as the highest channel value. The rows must
     follow without padding, so each is repacked to width * 3 bytes. */
  printf("P6\n%u %u\n255\n", width, height);
  unsigned char *row = malloc((size_t)width * 3);
  for (guint32 y = 0; y < height; y++) {
    for (guint32 x = 0; x < width; x++) {
      const unsigned char *p = data + (size_t)y * stride + (size_t)x * 4; /* B G R A */
      row[x * 3] = p[2];
      row[x * 3 + 1] = p[1];
      row[x * 3 + 2] = p[0];
    }
    fwrite(row, 1, (size_t)width * 3, stdout);
  }
  return 0;
}
