/* Input for a headless KWin through its fake-input protocol (the compositor has no devices).
   Reads lines from standard input and answers "ok" to each once KWin has it:
   move X Y | down | up | click | keydown CODE | keyup CODE  (CODE: a Linux key code). */
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <wayland-client.h>

#include "fake-input-client.h"

/* The Linux input code for the left button, which is the numbering Wayland button events use. */
#define BTN_LEFT 0x110

/* Stays null until on_global finds the interface, which is how main tells that KWin doesn't offer
   it. */
static struct org_kde_kwin_fake_input *input;

static void on_global(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                      uint32_t version) {
  (void)data;
  /* Binding a higher version than the one announced is a protocol error, so an offer of 3 is bound
     as 3, while an offer of 5 is held at 4. */
  if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0)
    input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, version < 4 ? version : 4);
}
/* Does nothing, but the listener needs a function in this slot because libwayland calls it when a
   global goes away. */
static void on_global_remove(void *data, struct wl_registry *registry, uint32_t name) {
  (void)data, (void)registry, (void)name;
}
static const struct wl_registry_listener listener = {on_global, on_global_remove};

int main(void) {
  struct wl_display *display = wl_display_connect(NULL);
  if (!display) { fprintf(stderr, "fake-input: no Wayland display\n"); return 1; }
  wl_registry_add_listener(wl_display_get_registry(display), &listener, NULL);
  /* Returns once the compositor has handled the registry request and its announcements have been
     dispatched, so input is settled before it is checked. */
  wl_display_roundtrip(display);
  if (!input) { fprintf(stderr, "fake-input: KWin offers no fake input to this client\n"); return 1; }
  /* Has to come before any input request. The round trip after it makes sure KWin has handled it
     before "ready" is printed. */
  org_kde_kwin_fake_input_authenticate(input, "inkveil-test", "headless test input");
  wl_display_roundtrip(display);
  printf("ready\n");
  /* Output to a pipe is buffered in blocks, so without a flush the test would wait for a line that
     is still in this process. */
  fflush(stdout);
  char line[128];
  while (fgets(line, sizeof line, stdin)) {
    char command[16] = "";
    int a = 0, b = 0;
    /* At most 15 characters and the terminator fit in command. A blank line is skipped with no
       reply, and numbers that are left out stay 0. */
    if (sscanf(line, "%15s %d %d", command, &a, &b) < 1) continue;
    if (!strcmp(command, "move"))
      org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_int(a), wl_fixed_from_int(b));
    else if (!strcmp(command, "down"))
      org_kde_kwin_fake_input_button(input, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
    else if (!strcmp(command, "up"))
      org_kde_kwin_fake_input_button(input, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
    else if (!strcmp(command, "click")) {
      org_kde_kwin_fake_input_button(input, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
      /* Lets KWin handle the press before the release is sent. */
      wl_display_roundtrip(display);
      org_kde_kwin_fake_input_button(input, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (!strcmp(command, "keydown"))
      org_kde_kwin_fake_input_keyboard_key(input, (uint32_t)a, WL_KEYBOARD_KEY_STATE_PRESSED);
    else if (!strcmp(command, "keyup"))
      org_kde_kwin_fake_input_keyboard_key(input, (uint32_t)a, WL_KEYBOARD_KEY_STATE_RELEASED);
    else {
      printf("error unknown command %s\n", command);
      fflush(stdout);
      /* Nothing was sent, so the round trip and the "ok" are skipped. */
      continue;
    }
    /* This wait is what gives "ok" its meaning: the requests above are only queued until the round
       trip sends them and KWin has worked through them. */
    if (wl_display_roundtrip(display) < 0) {
      printf("error connection lost\n");
      return 1;
    }
    printf("ok\n");
    fflush(stdout);
  }
  return 0;
}
