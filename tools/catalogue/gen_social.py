"""The social screens of the dress-up scene: mailbox with composer and friend picker, friend
list, friend search, profile, scoreboards and one scoreboard. A "Social" button beside the
Account button opens the mailbox; a tab bar moves between the screens, and each screen is a
CustomStoreAlonePanel, so one shows at a time and Back / Escape / the Android back key return to
the one before. The social client (the Backend object) is told where each screen is, so its
openers (ShowUserProfile, ShowFriends, ShowLeaderboard, ...) find them.

gen_scene.py calls add_social(canvas, objects) once; everything here is this file's own."""

ROOT = "/Canvas/Social"
W, H = 600, 660
ROW_H = 74
DIL_IGNORE = {"type": "Loom.DIL.DilIgnore"}
PARSER = {"type": "Loom.Social.CustomStoreTextParser"}
PANEL = {"type": "Loom.Social.CustomStoreAlonePanel"}
INK, SOFT, FACE, ROW, ACCENT, FRAME = "#3A2440FF", "#6A5670FF", "#FFFFFFFF", "#FBF4F9FF", "#C9F2D6FF", "#B98AB0FF"


def rect(amin, amax, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax),
            "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)}


def fill(inset=0):
    return rect((0, 0), (1, 1), (0, 0), (-inset, -inset))


def text(t, size=20, color=INK, align="MiddleCenter", fixed=False):
    c = [{"type": "Text", "text": t, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}]
    return c + [DIL_IGNORE] if fixed else c


def image(color=FACE, raycast=True):
    return {"type": "Image", "color": color, "raycastTarget": raycast}


def call(path, method, typ, arg=None):
    c = {"target": {"component": path, "type": typ}, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def node(name, transform, components=(), children=(), active=True):
    o = {"name": name, "transform": transform, "components": list(components), "children": list(children)}
    if not active:
        o["active"] = False
    return o


def button(name, caption, transform, on_click, color=ACCENT, size=18, active=True):
    return node(name, transform, [image(color), {"type": "Button", "onClick": on_click}],
                [node("Text", fill(8), text(caption, size))], active)


def label(name, transform, t="", size=18, color=INK, align="MiddleLeft", fixed=True, parse=False):
    comps = text(t, size, color, align, fixed)
    if parse:
        comps.append(PARSER)
    return node(name, transform, comps)


def picture(name, transform):
    """A picture from the service, over a tinted card with a person mark: the card shows while
    the picture loads and when there is none (the loader's own placeholder is see-through)."""
    card = node(name + "Card", transform, [image("#EBDDE8FF", False)],
                [node("Mark", fill(), text("\u263a", 30, "#B98AB0FF", "MiddleCenter", True))])
    pic = node(name, transform, [image(), {"type": "Loom.Kestrel.KestrelImageLoader", "url": "",
                                          "notfound": "notfound"}, {"type": "Button"}])
    return [card, pic]


def field(path, name, transform, placeholder=""):
    me = path + "/" + name
    return node(name, transform, [image(ROW), {"type": "InputField",
                                               "textComponent": {"component": me + "/Text", "type": "Text"}}],
                [node("Hint", fill(16), text(placeholder, 16, "#A898A8FF", "MiddleLeft")),
                 node("Text", fill(16), text("", 18, INK, "MiddleLeft", True))])


def scroll_table(path, name, transform, empty_text, proto):
    """A scrolling list: rows are clones of the hidden proto in Viewport/Content."""
    me = path + "/" + name
    content = me + "/Viewport/Content"
    return node(name, transform, [image(ROW), {"type": "ScrollRect", "content": {"object": content},
                                               "viewport": {"object": me + "/Viewport"}, "horizontal": False,
                                               "vertical": True, "movementType": "Clamped"}], [
        node("Viewport", fill(8), [{"type": "RectMask2D"}, image("#FFFFFF00")], [
            node("Content", rect((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1)),
                 [{"type": "VerticalLayoutGroup", "spacing": 6, "childControlWidth": True, "childControlHeight": False,
                   "childForceExpandWidth": True, "childForceExpandHeight": False,
                   "padding": {"left": 4, "right": 4, "top": 4, "bottom": 4}},
                  {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}], [proto])]),
        node("NotFound", fill(), text(empty_text, 20, SOFT))])


def row(children, h=ROW_H):
    return node("Row", rect((0, 1), (1, 1), (0, 0), (0, h), (0.5, 1)),
                [image(FACE), {"type": "Button"}, {"type": "LayoutElement", "preferredHeight": h}], children, active=False)


def screen(name, title, typ, fields, children, extra=()):
    me = ROOT + "/" + name
    comp = dict({"type": typ}, **fields)
    return node(name, fill(), [PANEL, comp] + list(extra), [
        node("Heading", rect((0, 1), (1, 1), (0, -92), (-280, 40)), text(title, 26))] + children, active=False)


def tabs():
    items = [("Messages", "Mailbox"), ("Friends", "Friends"), ("Find", "Search"), ("Scores", "Scoreboards")]
    w = (W - 40) / len(items)
    out = []
    for i, (caption, target) in enumerate(items):
        out.append(button("Tab" + target, caption, rect((0, 1), (0, 1), (20 + w / 2 + i * w, -36), (w - 8, 44)),
                          [{"target": {"object": ROOT + "/Screens/" + target}, "method": "SetActive", "arg": True}],
                          "#FDE7B0FF", 17))
    return out


def mailbox():
    me = ROOT + "/Screens/Mailbox"
    typ = "Loom.Social.CustomStoreMessageRenderer"
    table = me + "/Table/Viewport/Content"
    proto = row([
        *picture("Image", rect((0, 0.5), (0, 0.5), (42, 0), (58, 58))),
        label("Title", rect((0, 1), (1, 1), (40, -18), (-180, 30)), size=18, parse=True),
        label("Description", rect((0, 0), (1, 0.5), (40, 4), (-180, 30)), size=16, color=SOFT),
        label("Time", rect((1, 1), (1, 1), (-70, -18), (120, 28)), size=14, color=SOFT, align="MiddleRight"),
        button("Click", "Read", rect((1, 0), (1, 0), (-108, 22), (64, 32)), [], "#EFE3F5FF", 14),
        button("Reply", "Reply", rect((1, 0), (1, 0), (-38, 22), (64, 32)), [], ACCENT, 14),
        node("Lock", rect((0, 1), (0, 1), (14, -12), (18, 18)), [image("#E05A7AFF", False)],
             [node("Unread", fill(), [image("#FFFFFF00"), {"type": "Button"}])])])
    composer = node("Composer", rect((0.5, 0.5), (0.5, 0.5), (0, -20), (W - 60, 380)), [image(FRAME)], [
        node("Face", fill(6), [image(FACE)], [
            label("ToCaption", rect((0, 1), (1, 1), (0, -24), (-40, 30)), "To:", 18, fixed=False),
            label("To", rect((0, 1), (1, 1), (0, -78), (-40, 70)), "", 17, SOFT, "UpperLeft", parse=True),
            field(me + "/Composer/Face", "Text", rect((0, 0.5), (1, 0.5), (0, -20), (-40, 110)), "Write a message"),
            button("Send", "Send", rect((0.5, 0), (0.5, 0), (-80, 40), (140, 48)), [call(me, "SendMessage2user", typ)]),
            button("Cancel", "Cancel", rect((0.5, 0), (0.5, 0), (80, 40), (140, 48)), [call(me, "CancelMessage", typ)],
                   "#EFE3F5FF")])], active=False)
    picker_path = me + "/Picker"
    ptyp = "Loom.Social.CustomStoreFriendSelector"
    pick_row = row([*picture("Image", rect((0, 0.5), (0, 0.5), (36, 0), (48, 48))),
                    label("Title", rect((0, 0), (1, 1), (30, 0), (-120, 0)), parse=True),
                    node("Selected", rect((1, 0.5), (1, 0.5), (-30, 0), (26, 26)), [image("#5AB07AFF", False)])], 60)
    picker = node("Picker", rect((0.5, 0.5), (0.5, 0.5), (0, -20), (W - 60, 460)),
                  [image(FRAME), {"type": ptyp, "table": {"object": picker_path + "/Face/Table/Viewport/Content"},
                                  "proto": {"object": picker_path + "/Face/Table/Viewport/Content/Row"},
                                  "notFound": {"object": picker_path + "/Face/Table/NotFound"}}], [
        node("Face", fill(6), [image(FACE)], [
            label("Caption", rect((0, 1), (1, 1), (0, -24), (-40, 30)), "Send to", 20, align="MiddleCenter", fixed=False),
            scroll_table(picker_path + "/Face", "Table", rect((0, 0), (1, 1), (0, 10), (-30, -130)), "No friends yet",
                         pick_row),
            button("Done", "Done", rect((0.5, 0), (0.5, 0), (-80, 34), (140, 44)), [call(picker_path, "Done", ptyp)]),
            button("Cancel", "Cancel", rect((0.5, 0), (0.5, 0), (80, 34), (140, 44)), [call(picker_path, "Cancel", ptyp)],
                   "#EFE3F5FF")])], active=False)
    fields = {"table": {"object": table}, "proto": {"object": table + "/Row"}, "notFound": {"object": me + "/Table/NotFound"},
              "unreadOnly": {"component": me + "/UnreadOnly", "type": "Toggle"},
              "friendSelector": {"object": picker_path}, "messageUI": {"object": me + "/Composer"},
              "receiverList": {"component": me + "/Composer/Face/To", "type": "Text"},
              "messageField": {"component": me + "/Composer/Face/Text", "type": "InputField"}}
    return screen("Mailbox", "Messages", typ, fields, [
        node("UnreadOnly", rect((0, 1), (0, 1), (110, -140), (180, 40)),
             [image("#EFE3F5FF"), {"type": "Toggle", "isOn": False, "graphic": {"component": me + "/UnreadOnly/Mark", "type": "Image"},
                                   "onValueChanged": [call(me, "Render", typ)]}],
             [node("Mark", rect((0, 0.5), (0, 0.5), (20, 0), (22, 22)), [image("#5AB07AFF", False)]),
              node("Text", rect((0, 0), (1, 1), (18, 0), (-40, 0)), text("Unread only", 16))]),
        button("ReadAll", "Read all", rect((1, 1), (1, 1), (-250, -140), (130, 40)), [call(me, "ReadAll", typ)],
               "#EFE3F5FF", 16),
        button("Write", "Write", rect((1, 1), (1, 1), (-95, -140), (150, 40)), [call(me, "SendMessage2user", typ)]),
        scroll_table(me, "Table", rect((0, 0), (1, 1), (0, -60), (-40, -200)), "No messages yet", proto),
        composer, picker])


def friends():
    me = ROOT + "/Screens/Friends"
    typ = "Loom.Social.CustomStoreFriendList"
    table = me + "/Table/Viewport/Content"
    proto = row([
        *picture("Image", rect((0, 0.5), (0, 0.5), (42, 0), (58, 58))),
        label("Title", rect((0, 1), (1, 1), (40, -22), (-260, 34)), parse=True),
        label("RequestText", rect((0, 0), (1, 0), (40, 18), (-260, 28)), "wants to be your friend", 15, SOFT, fixed=False),
        label("FriendText", rect((0, 0), (1, 0), (40, 18), (-260, 28)), "Friend", 15, SOFT, fixed=False),
        label("Ignored", rect((0, 0), (1, 0), (40, 18), (-260, 28)), "Declined earlier", 15, SOFT, fixed=False),
        node("Request", rect((1, 0.5), (1, 0.5), (-110, 0), (200, 44)), [], [
            button("Accept", "Accept", rect((0, 0.5), (0, 0.5), (48, 0), (92, 40)), [], ACCENT, 15),
            button("Ignore", "Ignore", rect((1, 0.5), (1, 0.5), (-48, 0), (92, 40)), [], "#EFE3F5FF", 15)])])
    fields = {"table": {"object": table}, "proto": {"object": table + "/Row"}, "notFound": {"object": me + "/Table/NotFound"},
              "input": {"object": me + "/Box"}}
    return screen("Friends", "Friends", typ, fields, [
        field(me, "Box", rect((0, 1), (1, 1), (-70, -140), (-200, 44)), "User name"),
        button("Open", "Open profile", rect((1, 1), (1, 1), (-95, -140), (150, 44)), [call(me, "SearchUser", typ)], size=16),
        scroll_table(me, "Table", rect((0, 0), (1, 1), (0, -60), (-40, -200)), "No friends yet", proto)])


def search():
    me = ROOT + "/Screens/Search"
    typ = "Loom.Social.CustomStoreFriendSearcher"
    table = me + "/Table/Viewport/Content"
    proto = row([*picture("Image", rect((0, 0.5), (0, 0.5), (42, 0), (58, 58))),
                 label("Title", rect((0, 0), (1, 1), (40, 0), (-120, 0)))])
    fields = {"table": {"object": table}, "proto": {"object": table + "/Row"}, "notFound": {"object": me + "/Table/NotFound"},
              "input": {"component": me + "/Text", "type": "InputField"}, "loadingScreen": {"object": me + "/Searching"}}
    return screen("Search", "Find friends", typ, fields, [
        field(me, "Text", rect((0, 1), (1, 1), (-70, -140), (-200, 44)), "Name or user name"),
        button("Go", "Search", rect((1, 1), (1, 1), (-95, -140), (150, 44)), [call(me, "Search", typ)]),
        scroll_table(me, "Table", rect((0, 0), (1, 1), (0, -60), (-40, -200)), "Nobody found", proto),
        node("Searching", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (220, 60)), [image("#3A2440CC")],
             [node("Text", fill(), text("Searching...", 20, "#FFFFFFFF"))], active=False)])


def profile():
    me = ROOT + "/Screens/Profile"
    typ = "Loom.Social.CustomStoreProfileViewer"
    table = me + "/Games/Viewport/Content"
    game = row([*picture("Image", rect((0, 0.5), (0, 0.5), (36, 0), (48, 48))),
                label("Title", rect((0, 1), (1, 1), (30, -18), (-100, 30))),
                label("Info", rect((0, 0), (1, 0), (30, 16), (-100, 26)), size=14, color=SOFT)], 60)
    acts = [("Add", "Add friend", "AddFriend", "sendRequest"), ("Message", "Message", "SendMsg", "sendMessage"),
            ("Remove", "Remove", "RemoveFriend", "sendRemove"), ("Block", "Block", "BlockUser", "sendBlock"),
            ("Unblock", "Unblock", "RemoveBlock", "removeBlock")]
    buttons = [button(n, cap, rect((0, 1), (0, 1), (90 + 140 * (i % 4), -330 - 52 * (i // 4)), (130, 44)),
                      [call(me, m, typ)], "#EFE3F5FF" if n in ("Remove", "Block") else ACCENT, 16)
               for i, (n, cap, m, _) in enumerate(acts)]
    fields = {"table": {"object": table}, "proto": {"object": table + "/Row"},
              "Image": {"object": me + "/Picture"}, "Name": {"object": me + "/Name"},
              "Username": {"object": me + "/User"}, "Status": {"object": me + "/Status"}}
    fields.update({f: {"object": me + "/" + n} for n, _, _, f in acts})
    return screen("Profile", "Profile", typ, fields, [
        *picture("Picture", rect((0, 1), (0, 1), (90, -190), (110, 110))),
        label("Name", rect((0, 1), (1, 1), (80, -160), (-220, 40)), size=24, parse=True),
        label("User", rect((0, 1), (1, 1), (80, -196), (-220, 30)), size=17, color=SOFT),
        label("Status", rect((0, 1), (1, 1), (80, -230), (-220, 30)), size=16, color="#5AB07AFF", fixed=False),
        *buttons,
        button("Designs", "Outfits", rect((0, 1), (0, 1), (90 + 140, -382), (130, 44)),
               [{"target": {"object": ROOT + "/Screens/Designs"}, "method": "SetActive", "arg": True}], "#FDE7B0FF", 16),
        label("GamesCaption", rect((0, 1), (1, 1), (0, -430), (-40, 30)), "Games", 18, fixed=False),
        scroll_table(me, "Games", rect((0, 0), (1, 0), (0, 120), (-40, 200)), "", game)])


def designs():
    """The shown player's published outfits, style points and likes (the design panel template,
    which reads the profile the profile screen shows); opened from the profile screen."""
    holder = node("Holder", rect((0, 0), (1, 0), (0, 290), (0, 560)), [],
                  [{"name": "DesignProfilePanel", "template": "DesignProfilePanel"}])
    return node("Designs", fill(), [PANEL], [holder], active=False)


def scoreboards():
    me = ROOT + "/Screens/Scoreboards"
    typ = "Loom.Social.CustomStoreAllScoreboardsRenderer"
    table = me + "/Table/Viewport/Content"
    proto = row([*picture("Image", rect((0, 0.5), (0, 0.5), (42, 0), (58, 58))),
                 label("Title", rect((0, 1), (0.5, 1), (40, -20), (-60, 30))),
                 label("Description", rect((0, 0), (0.5, 0), (40, 18), (-60, 26)), size=14, color=SOFT),
                 label("Scores", rect((0.5, 0), (1, 1), (0, 0), (-20, -8)), size=13, color=SOFT, align="UpperLeft",
                       parse=True)], 90)
    fields = {"table": {"object": table}, "proto": {"object": table + "/Row"}, "notFound": {"object": me + "/Table/NotFound"},
              "loadingScreen": {"object": me + "/Loading"}}
    return screen("Scoreboards", "Scoreboards", typ, fields, [
        scroll_table(me, "Table", rect((0, 0), (1, 1), (0, -30), (-40, -140)), "No scoreboards yet", proto),
        node("Loading", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (220, 60)), [image("#3A2440CC")],
             [node("Text", fill(), text("Loading", 20, "#FFFFFFFF"))], active=False)])


def scoreboard():
    me = ROOT + "/Screens/Board"
    typ = "Loom.Social.CustomStoreScoreboardRenderer"

    def place(name, y, color=FACE):
        return node(name, rect((0, 1), (1, 1), (0, y), (-40, 36)), [image(color), {"type": "Button"}], [
            label("Rank", rect((0, 0), (0, 1), (40, 0), (60, 0)), "", 17, align="MiddleCenter"),
            label("Name", rect((0, 0), (1, 1), (20, 0), (-240, 0)), "-", 17, parse=True),
            label("Score", rect((1, 0), (1, 1), (-70, 0), (120, 0)), "-", 17, align="MiddleRight")])
    rows = [place(str(n), -150 - 40 * (n - 1)) for n in range(1, 11)]
    fields = {"loadingScreen": {"object": me + "/Loading"}}
    return screen("Board", "", typ, fields, [
        label("Title", rect((0, 1), (1, 1), (0, -100), (-40, 34)), "", 22, align="MiddleCenter"),
        label("Description", rect((0, 1), (1, 1), (0, -128), (-40, 30)), "", 15, SOFT, "MiddleCenter"),
        *rows,
        place("You", -570, "#FDE7B0FF"),
        button("Back", "Previous", rect((0.5, 0), (0.5, 0), (-190, 36), (160, 44)), [call(me, "BackPage", typ)], "#EFE3F5FF", 16),
        button("Mine", "My place", rect((0.5, 0), (0.5, 0), (0, 36), (160, 44)), [call(me, "YourPage", typ)], size=16),
        button("Next", "Next", rect((0.5, 0), (0.5, 0), (190, 36), (160, 44)), [call(me, "NextPage", typ)], "#EFE3F5FF", 16),
        node("Loading", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (220, 60)), [image("#3A2440CC")],
             [node("Text", fill(), text("Loading", 20, "#FFFFFFFF"))], active=False)])


def social_panel():
    close = button("Close", "Close", rect((1, 1), (1, 1), (-70, -92), (110, 38)),
                   [{"target": {"object": ROOT}, "method": "SetActive", "arg": False}], "#EFE3F5FF", 16)
    back = button("Back", "Back", rect((0, 1), (0, 1), (70, -92), (110, 38)),
                  [call(ROOT + "/Screens/Mailbox", "Back", "Loom.Social.CustomStoreAlonePanel")], "#EFE3F5FF", 16)
    return node("Social", rect((0.5, 0.5), (0.5, 0.5), (0, 20), (W, H)), [image(FRAME)], [
        node("Face", fill(6), [image(FACE)]),
        *tabs(),
        node("Screens", fill(), [], [mailbox(), friends(), search(), profile(), designs(), scoreboards(), scoreboard()]),
        close, back], active=False)


def social_button(left_w, portrait_place):
    pos, size = (left_w + 322, -20), (120, 36)
    return {"name": "SocialButton", "transform": rect((0, 1), (0, 1), pos, size),
            "components": [image("#FDE7B0FF"),
                           {"type": "Button", "onClick": [{"target": {"object": ROOT}, "method": "SetActive", "arg": True},
                                                          {"target": {"object": ROOT + "/Screens/Mailbox"},
                                                           "method": "SetActive", "arg": True}]},
                           portrait_place((0, 1), (0, 1), (269, pos[1]), (98, size[1]))],
            "children": [node("Text", fill(8), text("Social", 20))]}


def add_social(canvas, objects, left_w, portrait_place):
    kids = canvas["children"]
    at = next((i for i, c in enumerate(kids) if c["name"] == "AccountPanel"), len(kids))
    kids.insert(at, social_button(left_w, portrait_place))
    # Over every other panel of the screen, under the banner that reports its results.
    at = next((i for i, c in enumerate(kids) if c["name"] == "StoreBanner"), len(kids))
    kids.insert(at, social_panel())
    screens = ROOT + "/Screens/"
    for o in objects:
        if o.get("name") != "Backend":
            continue
        for c in o.get("components", []):
            if c.get("type") == "Loom.Social.ASS_CUSTOM":
                c.update({"messageRenderer": {"object": screens + "Mailbox"}, "friendsScreen": {"object": screens + "Friends"},
                          "profileViewer": {"object": screens + "Profile"},
                          "LeaderboardsScreen": {"object": screens + "Scoreboards"},
                          "LeaderboardScreen": {"object": screens + "Board"}})
