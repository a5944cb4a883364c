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

def check_toggle(me, name, caption, transform, on_change):
    """A toggle with a caption and a box that is always drawn (white with a frame), so a player
    sees it can be ticked; the green mark inside shows while it is on."""
    box = me + "/" + name + "/Box"
    return node(name, transform,
                [image("#EFE3F5FF"), {"type": "Toggle", "isOn": False,
                                      "graphic": {"component": box + "/Mark", "type": "Image"},
                                      "onValueChanged": on_change}],
                [node("Box", rect((0, 0.5), (0, 0.5), (22, 0), (22, 22)), [image("#B98AB0FF", False)],
                      [node("Inner", rect((0, 0), (1, 1), (0, 0), (-4, -4)), [image("#FFFFFFFF", False)]),
                       node("Mark", rect((0, 0), (1, 1), (0, 0), (-10, -10)), [image("#5AB07AFF", False)])]),
                 node("Text", rect((0, 0), (1, 1), (20, 0), (-44, 0)), text(caption, 16))])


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
    # The hint hides as soon as the field has text (it sat under the typed words before).
    return node(name, transform, [image(ROW), {"type": "InputField",
                                               "textComponent": {"component": me + "/Text", "type": "Text"},
                                               "placeholder": {"component": me + "/Hint", "type": "Text"}}],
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
    items = [("Messages", "Mailbox"), ("News", "Notifications"), ("Friends", "Friends"), ("Find", "Search"),
             ("Scores", "Scoreboards")]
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
        check_toggle(me, "UnreadOnly", "Unread only", rect((0, 1), (0, 1), (110, -140), (180, 40)), [call(me, "Render", typ)]),
        button("ReadAll", "Read all", rect((1, 1), (1, 1), (-250, -140), (130, 40)), [call(me, "ReadAll", typ)],
               "#EFE3F5FF", 16),
        button("Write", "Write", rect((1, 1), (1, 1), (-95, -140), (150, 40)), [call(me, "SendMessage2user", typ)]),
        scroll_table(me, "Table", rect((0, 0), (1, 1), (0, -60), (-40, -200)), "No messages yet", proto),
        composer, picker])


def notifications():
    """News for the player: friend requests, new friends, achievements. A friend's row opens the
    friend list, where a request is accepted; an achievement's row the achievements."""
    me = ROOT + "/Screens/Notifications"
    typ = "Loom.Social.CustomStoreNotificationsRenderer"
    table = me + "/Table/Viewport/Content"
    card, pic = picture("Image", rect((0, 0.5), (0, 0.5), (42, 0), (58, 58)))
    # The whole row is the button: the picture must not take its taps.
    pic["components"] = [c for c in pic["components"] if c["type"] != "Button"]
    pic["components"][0]["raycastTarget"] = False
    proto = row([
        card, pic,
        label("Title", rect((0, 1), (1, 1), (40, -18), (-180, 30)), size=17, parse=True),
        label("Description", rect((0, 0), (1, 0.5), (40, 4), (-180, 30)), size=15, color=SOFT, parse=True),
        label("Time", rect((1, 1), (1, 1), (-70, -18), (120, 28)), size=14, color=SOFT, align="MiddleRight"),
        node("Lock", rect((0, 1), (0, 1), (14, -12), (18, 18)), [image("#E05A7AFF", False)])])
    fields = {"table": {"object": table}, "proto": {"object": table + "/Row"}, "notFound": {"object": me + "/Table/NotFound"},
              "openOnly": {"component": me + "/UnreadOnly", "type": "Toggle"}, "loadingScreen": {"object": me + "/Loading"}}
    return screen("Notifications", "Notifications", typ, fields, [
        check_toggle(me, "UnreadOnly", "Unread only", rect((0, 1), (0, 1), (110, -140), (180, 40)), [call(me, "Render", typ)]),
        button("ReadAll", "Read all", rect((1, 1), (1, 1), (-95, -140), (150, 40)), [call(me, "ReadAll", typ)],
               "#EFE3F5FF", 16),
        scroll_table(me, "Table", rect((0, 0), (1, 1), (0, -60), (-40, -200)), "No news yet", proto),
        node("Loading", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (220, 60)), [image("#3A2440CC")],
             [node("Text", fill(), text("Loading", 20, "#FFFFFFFF"))], active=False)])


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
    # Three places in the first row, each for actions that never show together, so no relation
    # leaves a gap: message or unblock; block; add, accept, "request sent" or remove.
    def place(slot):
        return rect((0, 1), (0, 1), (90 + 140 * slot, -330), (130, 44))
    acts = [("Add", "Add friend", "AddFriend", "sendRequest", 2), ("Message", "Message", "SendMsg", "sendMessage", 0),
            ("Remove", "Remove", "RemoveFriend", "sendRemove", 2), ("Block", "Block", "BlockUser", "sendBlock", 1),
            ("Unblock", "Unblock", "RemoveBlock", "removeBlock", 0)]
    buttons = [button(n, cap, place(slot), [call(me, m, typ)], "#EFE3F5FF" if n in ("Remove", "Block") else ACCENT, 16)
               for n, cap, m, _, slot in acts]
    fields = {"table": {"object": table}, "proto": {"object": table + "/Row"},
              "Image": {"object": me + "/Picture"}, "Name": {"object": me + "/Name"},
              "Username": {"object": me + "/User"}, "Status": {"object": me + "/Status"}}
    fields.update({f: {"object": me + "/" + n} for n, _, _, f, _ in acts})
    # In the add button's place while a friend request waits: "Accept" when she asked the
    # viewer, a "Request sent" note when the viewer asked her.
    add_place = place(2)
    waiting = [button("Accept", "Accept", add_place, [call(me, "AcceptFriend", typ)], ACCENT, 16, active=False),
               node("RequestSent", add_place, [image(ROW, False)],
                    [node("Text", fill(4), text("Request sent", 15, SOFT))], active=False)]
    fields.update({"acceptRequest": {"object": me + "/Accept"}, "requestSent": {"object": me + "/RequestSent"}})
    # A green dot beside the status while the player is online, a grey one otherwise.
    dots = {"OnlineDot": "#3CB371FF", "OfflineDot": "#A9A9A9FF"}
    def show(name, on):
        return {"target": {"object": me + "/" + name}, "method": "SetActive", "arg": on}
    fields["IfOnline"] = [show("OnlineDot", True), show("OfflineDot", False)]
    fields["IfOffline"] = [show("OnlineDot", False), show("OfflineDot", True)]
    return screen("Profile", "Profile", typ, fields, [
        *picture("Picture", rect((0, 1), (0, 1), (90, -190), (110, 110))),
        label("Name", rect((0, 1), (1, 1), (80, -160), (-220, 40)), size=24, parse=True),
        label("User", rect((0, 1), (1, 1), (80, -196), (-220, 30)), size=17, color=SOFT),
        *[node(n, rect((0, 1), (0, 1), (180, -230), (12, 12)), [image(c, False)], active=False) for n, c in dots.items()],
        label("Status", rect((0, 1), (1, 1), (88, -230), (-236, 30)), size=16, color=SOFT, fixed=False),
        *buttons, *waiting,
        button("Designs", "Outfits", rect((0, 1), (0, 1), (90, -382), (130, 44)),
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
                 # Texts start clear of the picture (which ends at 71).
                 label("Title", rect((0, 1), (0.5, 1), (48, -24), (-72, 30))),
                 label("Description", rect((0, 0), (0.5, 0), (48, 24), (-72, 34)), size=14, color=SOFT),
                 label("Scores", rect((0.5, 0), (1, 1), (0, 0), (-20, -8)), size=13, color=SOFT, align="UpperLeft",
                       parse=True)], 90)
    fields = {"table": {"object": table}, "proto": {"object": table + "/Row"}, "notFound": {"object": me + "/Table/NotFound"},
              "loadingScreen": {"object": me + "/Loading"}}
    return screen("Scoreboards", "Scoreboards", typ, fields, [
        # Below the Back and Close row of the panel, as the other screens' lists are.
        scroll_table(me, "Table", rect((0, 0), (1, 1), (0, -50), (-40, -180)), "No scoreboards yet", proto),
        node("Loading", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (220, 60)), [image("#3A2440CC")],
             [node("Text", fill(), text("Loading", 20, "#FFFFFFFF"))], active=False)])


def scoreboard():
    me = ROOT + "/Screens/Board"
    typ = "Loom.Social.CustomStoreScoreboardRenderer"

    def place(name, y, color=FACE, own=True):
        # Own: the player's own row is tinted like her "You" row under the list.
        marks = [node("Own", fill(), [image("#FDE7B0FF", False)], active=False)] if own else []
        return node(name, rect((0, 1), (1, 1), (0, y), (-40, 36)), [image(color), {"type": "Button"}], marks + [
            label("Rank", rect((0, 0), (0, 1), (40, 0), (60, 0)), "", 17, align="MiddleCenter"),
            label("Name", rect((0, 0), (1, 1), (20, 0), (-240, 0)), "-", 17, parse=True),
            label("Score", rect((1, 0), (1, 1), (-70, 0), (120, 0)), "-", 17, align="MiddleRight")])
    rows = [place(str(n), -150 - 40 * (n - 1)) for n in range(1, 11)]
    fields = {"loadingScreen": {"object": me + "/Loading"}, "pathOwn": "Own"}
    return screen("Board", "", typ, fields, [
        label("Title", rect((0, 1), (1, 1), (0, -100), (-40, 34)), "", 22, align="MiddleCenter"),
        label("Description", rect((0, 1), (1, 1), (0, -128), (-40, 30)), "", 15, SOFT, "MiddleCenter"),
        *rows,
        place("You", -570, "#FDE7B0FF", own=False),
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
    # The shade dims the dress-up screen and keeps its taps from the buttons under the panel.
    shade = node("Shade", rect((0, 0), (1, 1), (0, 0), (8000, 8000)), [image("#2A1A3066")])
    return node("Social", rect((0.5, 0.5), (0.5, 0.5), (0, 20), (W, H)), [], [
        shade, node("Frame", fill(), [image(FRAME)]),
        node("Face", fill(6), [image(FACE)]),
        *tabs(),
        node("Screens", fill(), [], [mailbox(), notifications(), friends(), search(), with_profile_extras(profile()),
                                       designs(), scoreboards(), with_friend_add(with_row_binders(scoreboard())), achievements_screen(),
                                       games_screen()]),
        close, back], active=False)


def open_on(screen_name):
    """The calls that open the social panel on one of its screens (for buttons elsewhere)."""
    return [{"target": {"object": ROOT}, "method": "SetActive", "arg": True},
            {"target": {"object": ROOT + "/Screens/" + screen_name}, "method": "SetActive", "arg": True}]


def social_button(left_w, portrait_place):
    pos, size = (left_w + 322, -20), (120, 36)
    return {"name": "SocialButton", "transform": rect((0, 1), (0, 1), pos, size),
            "components": [image("#FDE7B0FF"),
                           {"type": "Button", "onClick": [{"target": {"object": ROOT}, "method": "SetActive", "arg": True},
                                                          {"target": {"object": ROOT + "/Screens/Mailbox"},
                                                           "method": "SetActive", "arg": True}]},
                           portrait_place((0, 1), (0, 1), (269, pos[1]), (98, size[1]))],
            "children": [node("Text", fill(8), text("Social", 20))]}


OFFLINE_HINT = "No connection. Trying again..."


def offline_hints(tree, path, found):
    """Under every waiting sign of the social screens, a line that shows while the backend is
    away: requests are sent again until it is back, so the sign alone would look stuck."""
    me = path + "/" + tree["name"]
    if tree["name"] in ("Loading", "Searching") and tree.get("children"):
        tree["children"].append(node("Offline", rect((0.5, 0), (0.5, 0), (0, -20), (440, 34)), [image("#3A2440E6", False)],
                                     [node("Text", fill(), text(OFFLINE_HINT, 16, "#FFFFFFFF"))]))
        found.append(me + "/Offline")
    for kid in tree.get("children", []):
        offline_hints(kid, me, found)


def add_social(canvas, objects, left_w, portrait_place):
    kids = canvas["children"]
    at = next((i for i, c in enumerate(kids) if c["name"] == "AccountPanel"), len(kids))
    kids.insert(at, social_button(left_w, portrait_place))
    # Over every other panel of the screen, under the banner that reports its results.
    at = next((i for i, c in enumerate(kids) if c["name"] == "StoreBanner"), len(kids))
    kids.insert(at, social_panel())
    hints = []
    offline_hints(kids[at], "/Canvas", hints)
    screens = ROOT + "/Screens/"
    for o in objects:
        if o.get("name") != "Backend":
            continue
        for c in o.get("components", []):
            if c.get("type") in ("Loom.Kestrel.KestrelHL", "Loom.Social.ASS_CUSTOM"):
                c.setdefault("onConnectEvent", []).extend({"target": {"object": h}, "method": "SetActive", "arg": False}
                                                          for h in hints)
                c.setdefault("onDisconnectEvent", []).extend({"target": {"object": h}, "method": "SetActive", "arg": True}
                                                             for h in hints)
            if c.get("type") == "Loom.Social.ASS_CUSTOM":
                c.update({"messageRenderer": {"object": screens + "Mailbox"},
                          "notificationScreen": {"object": screens + "Notifications"}, "friendsScreen": {"object": screens + "Friends"},
                          "profileViewer": {"object": screens + "Profile"},
                          "LeaderboardsScreen": {"object": screens + "Scoreboards"},
                          "LeaderboardScreen": {"object": screens + "Board"}})
                c.update(profile_extra_links(screens))
    objects.append(rosette_pictures())


# --- Rosettes, achievements, the other games, and adding friends from a scoreboard ---------------

ACHIEVEMENTS_FILE = ("server", "catalogue", "dress-game.json")


def achievement_ids():
    import json
    import os
    root = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
    with open(os.path.join(root, *ACHIEVEMENTS_FILE), encoding="utf-8") as f:
        data = json.load(f)
    return data["game"], list(data["achievements"])


def rosette_pictures():
    """The rosette pictures ship with the game: each is registered under its achievement id (the
    address a profile's displayed rosette loads) and under the achievement's icon address (what
    the achievements list loads), so neither waits for a download."""
    game, ids = achievement_ids()
    kids = []
    for aid in ids:
        sprite = {"asset": "sprites/ui/rosettes/" + aid}
        kids.append({"name": aid, "components": [
            {"type": "Loom.Kestrel.KestrelImage", "url": aid, "sprite": sprite},
            {"type": "Loom.Kestrel.KestrelImage", "url": "games/" + game + "/achievements/" + aid + "/icon.png",
             "sprite": sprite}]})
    return {"name": "RosettePictures", "components": [], "children": kids}


def profile_extra_links(screens):
    # The text viewer (a game's description) is the screen's own, over every panel (gen_scene.py).
    return {"AchievementsScreen": {"object": screens + "Achievements"}, "gamesScreen": {"object": screens + "Games"}}


def with_profile_extras(prof):
    """The profile screen's own additions: the shown player's displayed rosette as a badge on
    the picture (hidden when she has chosen none), an "Achievements" button on one's own profile
    (the list is the signed-in player's) and "Other games" on every profile."""
    me = ROOT + "/Screens/Profile"
    opener = lambda method: [{"target": {"component": "/Backend", "type": "Loom.Social.ASS_CUSTOM"}, "method": method}]
    badge = node("Rosette", rect((0, 1), (0, 1), (136, -236), (52, 52)),
                 [image("#FFFFFF00", False), {"type": "Loom.Kestrel.KestrelImageLoader", "url": ""},
                  {"type": "Loom.Sharing.RosetteViewer"}])
    prof["children"] += [
        badge,
        button("Achievements", "Achievements", rect((0, 1), (0, 1), (90 + 140 * 2, -382), (130, 44)),
               opener("ShowAchievements"), "#FDE7B0FF", 15, active=False),
        button("OtherGames", "Other games", rect((0, 1), (0, 1), (90 + 140, -382), (130, 44)),
               opener("ShowGames"), "#FDE7B0FF", 15)]
    viewer = next(c for c in prof["components"] if c["type"] == "Loom.Social.CustomStoreProfileViewer")
    refresh = {"target": {"component": me + "/Rosette", "type": "Loom.Sharing.RosetteViewer"}, "method": "RefleshShown"}
    ach = {"object": me + "/Achievements"}
    viewer["_isSelf"] = [{"target": ach, "method": "SetActive", "arg": True}, refresh]
    viewer["_isNotSelf"] = [{"target": ach, "method": "SetActive", "arg": False}, refresh]
    return prof


def achievements_screen():
    me = ROOT + "/Screens/Achievements"
    typ = "Loom.Social.CustomStoreAchievementRenderer"
    table = me + "/Table/Viewport/Content"
    # The texts run between the picture (ends at 71) and the badge (starts 125 from the right
    # edge); a long description takes up to three lines.
    proto = row([
        *picture("Image", rect((0, 0.5), (0, 0.5), (42, 0), (58, 58))),
        label("Title", rect((0, 1), (1, 1), (-26, -23), (-218, 30)), size=18),
        label("Description", rect((0, 0), (1, 0), (-26, 30), (-218, 52)), size=14, color=SOFT),
        node("Locked", rect((1, 0.5), (1, 0.5), (-70, 0), (110, 32)), [image("#EFE3F5FF", False)],
             [node("Text", fill(4), text("Locked", 15, SOFT))]),
        node("Unlocked", rect((1, 0.5), (1, 0.5), (-70, 0), (110, 32)), [image(ACCENT, False)],
             [node("Text", fill(4), text("Unlocked", 15))])], 96)
    row_path = table + "/Row"
    fields = {"table": {"object": table}, "proto": {"object": row_path}, "notFound": {"object": me + "/Table/NotFound"},
              "loadingScreen": {"object": me + "/Loading"},
              "openOnly": {"component": me + "/UnlockedOnly", "type": "Toggle"},
              "proto_title": {"component": row_path + "/Title", "type": "Text"},
              "proto_desc": {"component": row_path + "/Description", "type": "Text"},
              "proto_locked": {"object": row_path + "/Locked"}, "proto_unlocked": {"object": row_path + "/Unlocked"},
              "proto_image": {"component": row_path + "/Image", "type": "Loom.Kestrel.KestrelImageLoader"}}
    return screen("Achievements", "Achievements", typ, fields, [
        check_toggle(me, "UnlockedOnly", "Unlocked only", rect((0, 1), (0, 1), (120, -140), (200, 40)), [call(me, "Render", typ)]),
        scroll_table(me, "Table", rect((0, 0), (1, 1), (0, -60), (-40, -200)), "No achievements yet", proto),
        node("Loading", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (220, 60)), [image("#3A2440CC")],
             [node("Text", fill(), text("Loading", 20, "#FFFFFFFF"))], active=False)])


def games_screen():
    me = ROOT + "/Screens/Games"
    typ = "Loom.Social.CustomStoreGamesRenderer"
    table = me + "/Table/Viewport/Content"
    links = [button(p, p, rect((0, 0.5), (0, 0.5), (34 + 70 * i, 0), (64, 28)), [], "#EFE3F5FF", 12)
             for i, p in enumerate(("PC", "Android", "iOS", "WEB"))]
    proto = row([
        *picture("Image", rect((0, 0.5), (0, 0.5), (42, 0), (58, 58))),
        label("Title", rect((0, 1), (1, 1), (40, -16), (-200, 28)), size=18),
        label("Type", rect((0, 0.5), (1, 0.5), (40, 0), (-200, 24)), size=14, color=SOFT),
        label("Price", rect((1, 1), (1, 1), (-60, -18), (100, 28)), size=16, align="MiddleRight"),
        node("Links", rect((0, 0), (1, 0), (40, 16), (-200, 30)), [], links)], 86)
    fields = {"table": {"object": table}, "proto": {"object": table + "/Row"}, "notFound": {"object": me + "/Table/NotFound"},
              "loadingScreen": {"object": me + "/Loading"}}
    return screen("Games", "Other games", typ, fields, [
        # Below the Back and Close row of the panel, as the other screens' lists are.
        scroll_table(me, "Table", rect((0, 0), (1, 1), (0, -50), (-40, -180)), "No other games yet", proto),
        node("Loading", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (220, 60)), [image("#3A2440CC")],
             [node("Text", fill(), text("Loading", 20, "#FFFFFFFF"))], active=False)])


def with_row_binders(board):
    """Each place of the board shows its player's picture, and the other players' places offer
    "Write", which opens the mailbox's composer for that player (both answer the username the
    board sends a place). They sit in the place's "Player" part, which the board shows only
    while the place holds a player. The names make room for them."""
    for place in board["children"]:
        if not (place["name"].isdigit() or place["name"] == "You"):
            continue
        card, pic = picture("Picture", rect((0, 0.5), (0, 0.5), (90, 0), (30, 30)))
        card["children"][0]["components"][0]["fontSize"] = 18
        pic["components"].append({"type": "Loom.Social.CustomStoreUsernameToImage"})
        parts = [card, pic]
        if place["name"] != "You":
            name = next(c for c in place["children"] if c["name"] == "Name")
            name["transform"] = rect((0, 0), (1, 1), (-61, 0), (-402, 0))
            parts.append(node("Write", rect((1, 0.5), (1, 0.5), (-236, 0), (44, 30)),
                              [image("#EFE3F5FF"), {"type": "Button"}, {"type": "Loom.Social.UsernameToSendMessage"}],
                              [node("Text", fill(2), text("\u2709", 18, INK, "MiddleCenter", True))]))
        place["children"].append(node("Player", fill(), [], parts, active=False))
    for c in board["components"]:
        if c.get("type") == "Loom.Social.CustomStoreScoreboardRenderer":
            c["pathPlayer"] = "Player"
    return board


def with_friend_add(board):
    """Each of the scoreboard's ten places fetches its player's profile (BroadcastProfile answers
    the username the board sends a place) and offers "Add" to a stranger or marks a friend; a
    tap on the mark opens the friend's profile. Both stay hidden until a profile has arrived."""
    me = ROOT + "/Screens/Board"
    for place in board["children"]:
        if not place["name"].isdigit():
            continue
        path = me + "/" + place["name"] + "/AddFriend"
        place["components"].append({"type": "Loom.Social.BroadcastProfile"})
        place["children"].append(node("AddFriend", rect((1, 0.5), (1, 0.5), (-172, 0), (76, 30)),
                                      [image("#FFFFFF00"), {"type": "Button"},
                                       {"type": "Loom.Social.ProfileToFriendAdd",
                                        "go_isFriend": {"object": path + "/Friend"},
                                        "go_isNotFriend": {"object": path + "/Add"}}], [
            node("Add", fill(), [image(ACCENT, False)], [node("Text", fill(2), text("Add", 14))], active=False),
            node("Friend", fill(), [image("#EFE3F5FF", False)], [node("Text", fill(2), text("Friend", 13, SOFT))],
                 active=False)]))
    return board
