/* A pointer for a wlroots compositor with no input devices: one command a line on standard
   input, "ok" (or "error ...") a line on standard output once the compositor has it.
     move X Y     absolute, in the layout's pixels (the extent is argv[1] x argv[2])
     down | up | click   the left button */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include "virtual-pointer-v1-client.h"

enum { kLeftButton = 272 }; /* BTN_LEFT */

/* Filled in by on_global during the first round trip in main. The manager is required, while the
   seat may stay null. */
struct globals {
  struct wl_seat* seat;
  struct zwlr_virtual_pointer_manager_v1* manager;
};

static void on_global(void* data, struct wl_registry* registry, uint32_t name,
                      const char* interface, uint32_t version) {
  struct globals* globals = data;
  (void)version;
  /* Keeps the first seat if there are several. Version 1 is enough, because the seat is only
     passed on when the pointer is created. */
  if (strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == NULL) {
    globals->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
  } else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    globals->manager =
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
  }
}

/* Unused, but libwayland needs a function in this slot. */
static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

/* Event times are in milliseconds: 12 s and 345678901 ns give 12345. The value wraps around after
   about 49.7 days, as 32-bit Wayland timestamps do. */
static uint32_t now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

/* The frame marks the end of a group of events that belong together, so each button change is sent
   as a group of its own. */
static void button(struct zwlr_virtual_pointer_v1* pointer, uint32_t state) {
  zwlr_virtual_pointer_v1_button(pointer, now_ms(), kLeftButton, state);
  zwlr_virtual_pointer_v1_frame(pointer);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s WIDTH HEIGHT\n", argv[0]);
    return 2;
  }
  /* Positions are sent as a share of this extent: x=960 with a width of 1920 is the middle. A size
     that differs from the real layout would shift every move. */
  const uint32_t width = (uint32_t)atoi(argv[1]);
  const uint32_t height = (uint32_t)atoi(argv[2]);
  struct wl_display* display = wl_display_connect(NULL);
  if (display == NULL) {
    fprintf(stderr, "virtual pointer: no Wayland display\n");
    return 1;
  }
  struct globals globals = {0};
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, &globals);
  /* By the end of this round trip the globals have been announced and on_global has run for each,
     so the manager can be checked. */
  wl_display_roundtrip(display);
  if (globals.manager == NULL) {
    fprintf(stderr, "virtual pointer: the compositor offers no virtual pointer\n");
    return 1;
  }
  /* A null seat is allowed here and leaves the choice to the compositor. */
  struct zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
  /* The pointer exists on the compositor's side before "ready" invites the first command. */
  wl_display_roundtrip(display);
  /* Line buffering sends each reply as soon as its newline is printed, even into a pipe, so no
     flushes are needed below. */
  setvbuf(stdout, NULL, _IOLBF, 0);
  printf("ready\n");
  char line[128];
  while (fgets(line, sizeof line, stdin) != NULL) {
    char command[16] = "";
    int x = 0;
    int y = 0;
    const int fields = sscanf(line, "%15s %d %d", command, &x, &y);
    /* A move needs both numbers, and neither may be negative, since the cast would turn -1 into
       4294967295. Otherwise it ends in the error branch. */
    if (fields >= 1 && strcmp(command, "move") == 0 && fields == 3 && x >= 0 && y >= 0) {
      zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), (uint32_t)x, (uint32_t)y, width,
                                              height);
      zwlr_virtual_pointer_v1_frame(pointer);
    } else if (fields >= 1 && strcmp(command, "down") == 0) {
      button(pointer, WL_POINTER_BUTTON_STATE_PRESSED);
    } else if (fields >= 1 && strcmp(command, "up") == 0) {
      button(pointer, WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (fields >= 1 && strcmp(command, "click") == 0) {
      button(pointer, WL_POINTER_BUTTON_STATE_PRESSED);
      /* Without the flush, the press would wait in the client's buffer and leave together with the
         release. This way the button is held for about 40 ms. */
      wl_display_flush(display);
      usleep(40000);
      button(pointer, WL_POINTER_BUTTON_STATE_RELEASED);
    } else {
      /* line normally still ends in the newline that fgets kept, so the format adds none. A blank
         line gets here too and is answered with an error. */
      printf("error unknown command: %s", line);
      continue;
    }
    /* "ok" is printed only after the compositor has handled the command. A negative result means
       the connection is gone, and the program ends. */
    if (wl_display_roundtrip(display) < 0) {
      printf("error the connection ended\n");
      return 1;
    }
    printf("ok\n");
  }
  zwlr_virtual_pointer_v1_destroy(pointer);
  /* Makes sure the destroy request is handled before the connection closes. */
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
