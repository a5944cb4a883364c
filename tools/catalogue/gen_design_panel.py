#!/usr/bin/env python3
"""Writes the design-profile templates that the profile screen places:

  assets/templates/DesignProfilePanel.json  a player's design panel: the profile tab (style
      points, total likes, the displayed rosette's title, the photo and name shown on a random
      visit, "Outfits") and the outfits tab (the outfit number, back / next, a loading mark,
      like / unlike / delete, the like count and the likers list with its hidden row template),
      driven by a GirlProfileManager with its own GirlServerManager. The avatar that shows the
      outfit is the screen's GirlViewer.
      Under them the shown player's rosettes (RosetteButton instances, one per achievement of
      the server's catalogue) and, beside the rosette title, the displayed one ("CurrentRosette").
  assets/templates/RosetteButton.json  one rosette: a button the screen gives its achievement id
      (IfAchievementUnlocked) and picture; a tap on the player's own profile makes it the shown one.

Generated: edit this file, not the JSON. Every path inside a template is relative to the
template's root. Labels are translated by the
language system like the rest of the screen; the ones code fills are left alone.

Run: python3 tools/catalogue/gen_design_panel.py"""

import json
import os

import catalogue as cat
from gen_scene import DIL_IGNORE, call, image, label_button, rect, text

PANEL = "Loom.Sharing.GirlProfileManager"
W, H = 420, 560


def panel_call(method):
    return call(".", method, component=PANEL)


def tab_call(show, hide):
    return [call(show, "SetActive", True), call(hide, "SetActive", False)]


def label(name, caption, anchor, pos, size, font=20, filled=False):
    comps = [dict(text(caption, font), raycastTarget=False)]
    if filled:
        comps.append(DIL_IGNORE)
    return {"name": name, "transform": rect(anchor, anchor, pos, size), "components": comps}


def style_points_counter():
    shown = label("StylePointsShown", "0", (0.5, 1), (-100, -72), (180, 34), 26, True)
    shown["components"].append({"type": "Loom.Social.ScoreTracker", "trackPeriod": 0.5, "countTime": 1.5,
                                "targetText": {"component": "ProfileTab/StylePoints", "type": "Text"}})
    return shown


def profile_tab():
    return {"name": "ProfileTab", "transform": rect((0, 0), (1, 1)), "children": [
        label("StylePointsCaption", "Style points", (0.5, 1), (-100, -40), (180, 28), 18),
        # The panel writes the points into a hidden label; the shown one counts up (or down) to
        # them, so a profile's points are seen arriving.
        dict(label("StylePoints", "0", (0.5, 1), (-100, -72), (180, 34), 26, True), active=False),
        style_points_counter(),
        label("TotalLikesCaption", "Likes", (0.5, 1), (100, -40), (180, 28), 18),
        label("TotalLikes", "0", (0.5, 1), (100, -72), (180, 34), 26, True),
        label("RosetteTitle", "", (0.5, 1), (0, -120), (380, 30), 20, True),
        {"name": "Photo", "active": False, "transform": rect((0.5, 1), (0.5, 1), (0, -200), (96, 96)),
         "components": [image("#FFFFFFFF", raycast=False), {"type": "Loom.Kestrel.KestrelImageLoader"}]},
        label("ProfileName", "", (0.5, 1), (0, -266), (380, 30), 22, True),
        dict(label_button("ShowCombines", "Outfits", (0.5, 0), (0, 60), (220, 48),
                          tab_call("CombineTab", "ProfileTab"), "#FDE7B0FF"), active=False),
    ] + rosette_row()}


ROSETTE_SIZE, ROSETTE_STEP, ROSETTES_PER_ROW = 54, 62, 6


def achievement_ids():
    with open(os.path.join(cat.ROOT, "server", "catalogue", "dress-game.json"), encoding="utf-8") as f:
        return list(json.load(f)["achievements"])


def rosette_row():
    """The shown player's rosettes: one RosetteButton per achievement of the catalogue, in its
    order, up to six to a row. The panel shows only the ones the shown player has unlocked (the others
    stay hidden, so a row never hints at what someone lacks); on the player's own profile a tap
    makes one the displayed rosette, which the image beside the title shows. The displayed
    rosette's image starts see-through: the panel shows it only when there is one."""
    ids = achievement_ids()
    buttons = []
    for i, aid in enumerate(ids):
        col, line = i % ROSETTES_PER_ROW, i // ROSETTES_PER_ROW
        x = (col - (ROSETTES_PER_ROW - 1) / 2) * ROSETTE_STEP
        place = rect((0.5, 1), (0.5, 1), (x, -35 - line * ROSETTE_STEP), (ROSETTE_SIZE, ROSETTE_SIZE))
        place.pop("type")  # a use keeps the template's kind of transform
        buttons.append({"template": "RosetteButton", "name": "Rosette_" + aid, "active": False, "transform": place,
                        "set": {"Loom.Rewards.IfAchievementUnlocked.achievementId": aid,
                                "Image.sprite": {"asset": "sprites/ui/rosettes/" + aid}}})
    current = {"name": "CurrentRosette", "tag": "CurrentRosette",
               "transform": rect((0.5, 1), (0.5, 1), (-160, -120), (44, 44)),
               "components": [image("#FFFFFF00", raycast=False)]}
    rows = (len(ids) + ROSETTES_PER_ROW - 1) // ROSETTES_PER_ROW
    box = {"name": "Rosettes", "transform": rect((0.5, 1), (0.5, 1), (0, -316 - (rows * ROSETTE_STEP + 8) / 2),
                                                 (ROSETTES_PER_ROW * ROSETTE_STEP, rows * ROSETTE_STEP + 8)),
           # A grid, so the shown ones sit together, centred, whichever they are.
           "components": [{"type": "GridLayoutGroup", "cellSize": [ROSETTE_SIZE, ROSETTE_SIZE],
                           "spacing": [ROSETTE_STEP - ROSETTE_SIZE, ROSETTE_STEP - ROSETTE_SIZE],
                           "constraint": "FixedColumnCount", "constraintCount": ROSETTES_PER_ROW,
                           "childAlignment": "UpperCenter", "padding": {"left": 4, "right": 4, "top": 4, "bottom": 4}}],
           "children": buttons}
    return [current, label("RosettesCaption", "Rosettes", (0.5, 1), (0, -300), (380, 26), 16), box]


def likers_row():
    return {"name": "Row", "active": False, "transform": rect((0, 1), (1, 1), (0, -18), (0, 36)),
            "components": [image("#FFF3FAFF"), {"type": "Button"}],
            "children": [
                label("Name", "", (0, 0.5), (110, 0), (200, 32), 18, True),
                label("Time", "", (1, 0.5), (-80, 0), (150, 32), 16, True)]}


def combine_tab():
    likers = {"name": "Likers", "transform": rect((0, 0), (1, 0), (0, 120), (-20, 200)),
              "components": [{"type": "VerticalLayoutGroup", "spacing": 4}],
              "children": [likers_row()]}
    return {"name": "CombineTab", "active": False, "transform": rect((0, 0), (1, 1)), "children": [
        label("Index", "", (0.5, 1), (0, -36), (120, 34), 24, True),
        label_button("Back", "<", (0.5, 1), (-120, -36), (56, 44), [panel_call("Back")]),
        label_button("Next", ">", (0.5, 1), (120, -36), (56, 44), [panel_call("Next")]),
        dict(label("Loading", "Loading", (0.5, 1), (0, -80), (200, 28), 16), active=False),
        label_button("Like", "Like", (0.5, 1), (-110, -130), (120, 44), [panel_call("Like")], "#C9F2D6FF"),
        dict(label_button("Unlike", "Unlike", (0.5, 1), (-110, -130), (120, 44), [panel_call("Unlike")]), active=False),
        label("LikeCount", "", (0.5, 1), (20, -130), (100, 40), 24, True),
        dict(label_button("Trash", "Delete", (0.5, 1), (130, -130), (100, 44), [panel_call("Remove")], "#F6C1C8FF"),
             active=False),
        likers,
        dict(label("NoLikes", "No likes yet", (0.5, 0), (0, 200), (300, 30), 18), active=False),
    ]}


def design_panel():
    """The panel; its GirlProfileManager knows every part by its path in the template."""
    ref = lambda path: {"object": path}
    text_ref = lambda path: {"component": path, "type": "Text"}
    manager = {"type": PANEL,
               "server": {"component": "Server", "type": "Loom.Sharing.GirlServerManager"},
               "next": ref("CombineTab/Next"), "back": ref("CombineTab/Back"),
               "loading": ref("CombineTab/Loading"), "like": ref("CombineTab/Like"),
               "unlike": ref("CombineTab/Unlike"), "trash": ref("CombineTab/Trash"),
               "profileTab": ref("ProfileTab"), "combineTab": ref("CombineTab"),
               "backToProfile": ref("BackToProfile"), "backToPreviousPanel": ref("BackToPrevious"),
               "ShowCombines": ref("ProfileTab/ShowCombines"),
               "index_text": text_ref("CombineTab/Index"), "like_count": text_ref("CombineTab/LikeCount"),
               "totallike_count": text_ref("ProfileTab/TotalLikes"), "sp": text_ref("ProfileTab/StylePoints"),
               "title": text_ref("ProfileTab/RosetteTitle"), "profileName": text_ref("ProfileTab/ProfileName"),
               "profilePhoto": {"component": "ProfileTab/Photo", "type": "Loom.Kestrel.KestrelImageLoader"},
               "likers_table": ref("CombineTab/Likers"), "likers_proto": ref("CombineTab/Likers/Row"),
               "likers_notFound": ref("CombineTab/NoLikes")}
    return {"name": "DesignProfilePanel", "transform": rect((0.5, 0.5), (0.5, 0.5), (0, 0), (W, H)),
            "components": [image("#FFF7FBF2"), manager],
            "children": [
                {"name": "Server", "components": [{"type": "Loom.Sharing.GirlServerManager"}]},
                profile_tab(), combine_tab(),
                label_button("BackToProfile", "Profile", (0, 1), (60, 24), (110, 36),
                             tab_call("ProfileTab", "CombineTab"), "#FDE7B0FF"),
                dict(label_button("BackToPrevious", "Back", (0, 1), (60, 24), (110, 36),
                                  [call(".", "SetActive", False)], "#FDE7B0FF"), active=False),
            ]}


def rosette_button():
    return {"name": "RosetteButton", "transform": rect((0, 1), (0, 1), (0, 0), (72, 72)),
            # The chosen rosette cannot be pressed again but keeps its colours: grey would read
            # as "locked"; the picture beside the title marks it.
            "components": [image("#FFFFFFFF"), {"type": "Button", "disabledColor": "#FFFFFFFF"},
                           {"type": "Loom.Rewards.IfAchievementUnlocked", "achievementId": ""},
                           {"type": "Loom.Sharing.RosetteSelector"}]}


def main():
    folder = os.path.join(cat.ROOT, "assets", "templates")
    for name, tree in (("DesignProfilePanel", design_panel()), ("RosetteButton", rosette_button())):
        out = os.path.join(folder, name + ".json")
        with open(out, "w", encoding="utf-8") as f:
            json.dump(tree, f, indent=1, ensure_ascii=False)
            f.write("\n")
        print("wrote", os.path.relpath(out, cat.ROOT))


if __name__ == "__main__":
    main()
