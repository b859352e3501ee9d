// The three windows on GTK, gathered.
#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "app/desktop.h"
#include "platform/gtk/gtk_cache_view.h"
#include "platform/gtk/gtk_game_view.h"
#include "platform/gtk/gtk_launcher_view.h"
#include "platform/gtk/gtk_web_browser.h"
