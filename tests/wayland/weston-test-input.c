// A weston module that gives the compositor a keyboard the tests type on. The headless back end
// has no input devices, and weston ships neither its own test protocol nor the virtual-keyboard
// one, so the tests write lines to a FIFO named by GRAVLOK_WESTON_INPUT instead:
//   press CODE     release CODE     (Linux input key codes, as in linux/input-event-codes.h)
// The keys go through weston's own seat, focus and keymap, as a real keyboard's would.

#define _GNU_SOURCE

#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <libweston/libweston.h>

// From libweston's back-end interface, which weston 10 does not install as a header.
void weston_seat_init(struct weston_seat* seat, struct weston_compositor* compositor,
                      const char* seatName);
void weston_seat_release(struct weston_seat* seat);
int weston_seat_init_keyboard(struct weston_seat* seat, struct xkb_keymap* keymap);
void notify_key(struct weston_seat* seat, const struct timespec* time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update updateState);

struct TestInput {
    struct weston_seat seat;
    int fd;
    struct wl_event_source* source;
    char line[256];
    size_t length;
    struct wl_listener destroyListener;
};

static void RunCommand(struct TestInput* input, const char* command) {
    char verb[16];
    unsigned code = 0;
    if (sscanf(command, "%15s %u", verb, &code) != 2) {
        weston_log("test input: cannot read \"%s\"\n", command);
        return;
    }
    const int press = strcmp(verb, "press") == 0;
    if (!press && strcmp(verb, "release") != 0) {
        weston_log("test input: unknown command \"%s\"\n", command);
        return;
    }
    struct timespec now;
    weston_compositor_get_time(&now);
    notify_key(&input->seat, &now, code,
               press ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED,
               STATE_UPDATE_AUTOMATIC);
}

static int OnReadable(int fd, uint32_t mask, void* data) {
    (void)mask;
    struct TestInput* input = data;
    char buffer[256];
    const ssize_t count = read(fd, buffer, sizeof buffer);
    for (ssize_t i = 0; i < count; ++i) {
        if (buffer[i] == '\n') {
            input->line[input->length] = '\0';
            RunCommand(input, input->line);
            input->length = 0;
        } else if (input->length + 1 < sizeof input->line) {
            input->line[input->length++] = buffer[i];
        }
    }
    return 0;
}

static void OnCompositorDestroy(struct wl_listener* listener, void* data) {
    (void)data;
    struct TestInput* input = wl_container_of(listener, input, destroyListener);
    wl_event_source_remove(input->source);
    close(input->fd);
    weston_seat_release(&input->seat);
    free(input);
}

WL_EXPORT int wet_module_init(struct weston_compositor* compositor, int* argc, char* argv[]) {
    (void)argc;
    (void)argv;
    const char* path = getenv("GRAVLOK_WESTON_INPUT");
    if (path == NULL || *path == '\0') {
        weston_log("test input: GRAVLOK_WESTON_INPUT names no FIFO\n");
        return -1;
    }
    struct TestInput* input = zalloc(sizeof *input);
    if (input == NULL) {
        return -1;
    }
    // Read and write, so the FIFO never reports its end between two writers.
    input->fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (input->fd < 0) {
        weston_log("test input: cannot open %s: %s\n", path, strerror(errno));
        free(input);
        return -1;
    }
    weston_seat_init(&input->seat, compositor, "test-input");
    if (weston_seat_init_keyboard(&input->seat, NULL) < 0) {
        weston_log("test input: no keyboard\n");
        weston_seat_release(&input->seat);
        close(input->fd);
        free(input);
        return -1;
    }
    input->source = wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display),
                                         input->fd, WL_EVENT_READABLE, OnReadable, input);
    input->destroyListener.notify = OnCompositorDestroy;
    wl_signal_add(&compositor->destroy_signal, &input->destroyListener);
    weston_log("test input: reading key commands from %s\n", path);
    return 0;
}
