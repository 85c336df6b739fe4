/*
 * The e-reader platform's operations and records as the viewer uses them.
 *
 * The whole viewer is built against this header alone. On the reader it links the device's
 * libinkview.so; everywhere else it links the desktop stand-in built from desktop/. Nothing
 * in the viewer may depend on which of the two it runs on.
 *
 * All operations run on the platform's single event thread.
 */
#ifndef LMQ_PLATFORM_INKVIEW_H
#define LMQ_PLATFORM_INKVIEW_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------- image buffer */

/* One allocation: the 8-byte header followed by height rows of scanline bytes each.
 * scanline = 4 * ceil(width * depth / 32). Released with free() by its last holder. */
typedef struct ibitmap_s {
    uint16_t width;
    uint16_t height;
    uint16_t depth;    /* bits per pixel: 4, 8, 24 or 32 */
    uint16_t scanline; /* bytes per row, padded to 32-bit words */
    unsigned char data[];
} ibitmap;

/* The icon argument of DrawPanel that shows the platform's loading icon. */
#define PANELICON_LOAD ((const ibitmap *)(intptr_t)-12)

/* ---------------------------------------------------------------- events and keys */

enum {
    EVT_INIT = 21,
    EVT_EXIT = 22,
    EVT_SHOW = 23,
    EVT_KEYPRESS = 25, /* key down: only logged by the viewer */
    EVT_KEYRELEASE = 26,
    EVT_KEYREPEAT = 28,
    EVT_POINTERUP = 29,
    EVT_POINTERDOWN = 30,
    EVT_POINTERMOVE = 31,
    EVT_ORIENTATION = 32,
    EVT_POINTERLONG = 34,
    EVT_POINTERHOLD = 35,
    EVT_MTSYNC = 39, /* multi-touch update: par1 record index, par2 number of points */
    /* Finger events: firmware 5 sends them as 40-42; firmware 6 moved them to 47-49 and sends
     * key events of other sources as 40-42. The viewer reads the firmware 5 numbers: every
     * event passes through to_viewer_event() (platform/firmware_events.h) first. */
    EVT_TOUCHUP = 40,
    EVT_TOUCHDOWN = 41,
    EVT_TOUCHMOVE = 42,
    EVT_KEYPRESS_EXT = 40, /* firmware 6 */
    EVT_KEYRELEASE_EXT = 41,
    EVT_KEYREPEAT_EXT = 42,
    EVT_REPAINT = 43,
    EVT_POINTERDRAG = 44, /* a move beyond the platform's dead zone */
    EVT_POINTERCANCEL = 45,
    EVT_TOUCHUP_V6 = 47,
    EVT_TOUCHDOWN_V6 = 48,
    EVT_TOUCHMOVE_V6 = 49,
    EVT_SNAPSHOT = 71,
    EVT_FOREGROUND = 151,
    EVT_BACKGROUND = 152,
    EVT_CONFIGCHANGED = 154
};

enum {
    KEY_OK = 10,
    KEY_UP = 17,
    KEY_DOWN = 18,
    KEY_LEFT = 19,
    KEY_RIGHT = 20,
    KEY_MINUS = 21,
    KEY_PLUS = 22,
    KEY_MENU = 23,
    KEY_PREV = 24,
    KEY_NEXT = 25,
    KEY_BACK = 27
};

/* Message and Dialog icons. */
enum { ICON_INFORMATION = 1, ICON_QUESTION = 2, ICON_WARNING = 3, ICON_ERROR = 4 };

/* Orientation codes: 0 upright, 1 rotated 90, 2 rotated 270, 3 rotated 180. */

/* ---------------------------------------------------------------- records */

/* Menu item; a list ends with an item of kind ITEM_END. */
enum { ITEM_END = 0, ITEM_HEADER = 1, ITEM_ACTIVE = 2, ITEM_SUBMENU = 5 };
typedef struct imenu_s {
    short type;  /* ITEM_* */
    short index; /* command code; 0 for title and submenu lines */
    char *text;
    struct imenu_s *submenu;
} imenu;

/* Contents-list entry. */
typedef struct tocentry_s {
    int level;
    int page;
    long long position;
    char *text;
} tocentry;

/* Configuration editor items. Two layouts: the 8-word one and, on firmware that has the new
 * structure, the same eight words followed by one that stays 0 (the hint is then left empty).
 * Which layout the platform reads is the platform's own (its firmware version). A table ends
 * with an item of kind 0. A CFG_INDEX item offers the variant texts and stores the index of
 * the chosen one (CFG_INDEX, 2, would store the text itself; the viewer does not use it). */
enum { CFG_TEXT = 1, CFG_INDEX = 3, CFG_INFO = 7, CFG_NUMBER = 8 };
typedef struct iconfigedit_s {
    int type;
    const ibitmap *icon;
    char *text;
    char *hint;
    char *name;    /* configuration key */
    char *deflt;   /* default text */
    char **variant; /* choice texts ending with an empty entry (NULL), or NULL */
    struct iconfigedit_s *submenu;
} iconfigedit;

typedef struct iconfigedit9_s {
    int type;
    const ibitmap *icon;
    char *text;
    char *hint;
    char *name;
    char *deflt;
    char **variant;
    struct iconfigedit9_s *submenu;
    void *reserved; /* stays 0 */
} iconfigedit9;

/* An open platform configuration file (key=value lines). */
typedef struct iconfig_s iconfig;

/* Canvas: the drawing surface; the clip rectangle is inclusive. */
typedef struct icanvas_s {
    int width;
    int height;
    int scanline;
    int depth;
    int clipx1, clipx2; /* left, right */
    int clipy1, clipy2; /* top, bottom */
    unsigned char *addr;
} icanvas;

/* ---------------------------------------------------------------- handler types */

typedef int (*iv_handler)(int type, int par1, int par2);
typedef void (*iv_menuhandler)(int index);
typedef void (*iv_dialoghandler)(int button);
typedef void (*iv_keyboardhandler)(char *text); /* NULL when cancelled */
typedef void (*iv_pageselecthandler)(int page);
typedef void (*iv_tochandler)(long long position);
typedef void (*iv_confighandler)(void);
typedef void (*iv_itemchangehandler)(char *name);

/* ---------------------------------------------------------------- loop */

void InkViewMain(iv_handler handler);
void CloseApp(void);
void OpenBook(const char *path, const char *parameters, int flags);
void BookReady(const char *path);
void AddLastOpen(const char *path);
void PageSnapshot(void);

/* ---------------------------------------------------------------- screen */

int ScreenWidth(void);
int ScreenHeight(void);
int PanelHeight(void);
void SetPanelType(int type); /* 0 hidden, any other value shown (the firmware's own is 2) */
void DrawPanel(const ibitmap *icon, const char *text, const char *title, int percent);
void ClearScreen(void);
void FullUpdate(void);
void FineUpdate(void);
void PartialUpdate(int x, int y, int w, int h);
icanvas *GetCanvas(void);
void StretchBitmap(int x, int y, int w, int h, const ibitmap *src, int flags);
void DrawLine(int x1, int y1, int x2, int y2, int color);
ibitmap *BitmapFromScreen(int x, int y, int w, int h); /* caller frees */
int SaveBitmap(const char *path, const ibitmap *bm);   /* 1 on success */
ibitmap *NewBitmap(int w, int h);                      /* caller frees */

/* ---------------------------------------------------------------- orientation */

int GetOrientation(void);
void SetOrientation(int n);
int GetGlobalOrientation(void); /* -1: driven by the G-sensor */
int QueryGSensor(void);         /* non-zero: a sensor is present */

/* ---------------------------------------------------------------- dialogs */

void Message(int icon, const char *title, const char *text, int timeout_ms);
void Dialog(int icon, const char *title, const char *text, const char *button1,
            const char *button2, iv_dialoghandler handler);
void OpenMenu(imenu *menu, int highlighted, int x, int y, iv_menuhandler handler);
void OpenKeyboard(const char *title, char *buffer, int maxlen, int flags,
                  iv_keyboardhandler handler);
void OpenPageSelector(iv_pageselecthandler handler);
/* items: an iconfigedit or iconfigedit9 table, as the platform's layout wants */
void OpenConfigEditor(const char *title, iconfig *cfg, void *items, iv_confighandler handler,
                      iv_itemchangehandler itemhandler);
/* A word of OpenDictionaryView's list with its place on the screen; the list ends with an
 * entry whose word is NULL. */
typedef struct iv_wlist_s {
    char *word;
    short x1, y1, x2, y2;
} iv_wlist;
/* wordlist NULL: the dictionary opens without a word; dictionary NULL: the platform's own. */
void OpenDictionaryView(iv_wlist *wordlist, const char *dictionary);
void ShowHourglass(void);
void HideHourglass(void);

/* ---------------------------------------------------------------- configuration */

iconfig *GetGlobalConfig(void);
iconfig *OpenConfig(const char *path, void *items); /* the file may be missing */
int ReadInt(iconfig *cfg, const char *key, int deflt);
const char *ReadString(iconfig *cfg, const char *key, const char *deflt);
void WriteInt(iconfig *cfg, const char *key, int value);
void WriteString(iconfig *cfg, const char *key, const char *value);
int SaveConfig(iconfig *cfg); /* 1 on success */
void CloseConfig(iconfig *cfg);
/* Path of a book's private file; valid until the next call. */
const char *GetAssociatedFile(const char *path, int index);

/* ---------------------------------------------------------------- texts and device */

void AddTranslation(const char *key, const char *text);
const char *GetLangText(const char *key);
const char *GetDeviceModel(void);
const char *GetSoftwareVersion(void);

/* ---------------------------------------------------------------- optional functions
 * Looked up by name in libinkview.so at start-up; absent on some firmware. */

/* A multi-touch record: touch points one after the other, x the 32-bit integer at byte 4 of a
 * point and y at byte 8; points are 24 bytes apart up to firmware 5.3 and 32 bytes after. */
enum {
    TOUCH_RECORD_X = 4,
    TOUCH_RECORD_Y = 8,
    TOUCH_RECORD_STRIDE_OLD = 24,
    TOUCH_RECORD_STRIDE = 32
};
typedef void *(*GetTouchInfo_fn)(void);
typedef void *(*GetTouchInfoI_fn)(unsigned int index);
typedef void (*OpenFrontLightConfig_fn)(void);
/* The contents list; firmware 6 has none (platform/contents_list.h stands in for it). */
typedef void (*OpenContents_fn)(tocentry *toc, int count, long long position,
                                iv_tochandler handler);

#define INKVIEW_LIBRARY "libinkview.so"

#ifdef __cplusplus
}
#endif

#endif
