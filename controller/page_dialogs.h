// The dialogs that act on the book and the view: going to a page, the contents list, the zoom
// entry, the page information, help and about.
#pragma once

#include "ui/dialogs.h"

void go_to_page(int number);
void ask_page_number();
void ask_zoom_percentage();
// The contents list rebuilt from the open book's page names.
void rebuild_contents();
void open_contents();
void show_help();
void show_about();
PageInfoFacts page_info_facts();
void show_page_info();
