#!/usr/bin/env python3
"""Writes the sample news server's data: news.json and the pictures in img/.

Run once from this folder; the output is committed. Deterministic (fixed seed)."""

import datetime
import json
import os
import random
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
IMG = os.path.join(HERE, "img")
rng = random.Random(20261218)

# ---------------------------------------------------------------- pictures

def png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                  + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))

def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))

PALETTES = [
    ((33, 97, 178), (140, 196, 240), (240, 244, 248)),   # sky over buildings
    ((196, 72, 52), (246, 190, 120), (250, 240, 228)),   # sunset
    ((38, 120, 76), (150, 206, 140), (236, 246, 230)),   # lawn and trees
    ((92, 60, 140), (200, 170, 230), (244, 238, 250)),   # evening
    ((60, 60, 66), (170, 170, 180), (245, 245, 245)),    # winter
    ((20, 110, 140), (120, 210, 220), (235, 250, 250)),  # lake
]

def scene(width, height, palette, seed):
    """A sky gradient, a horizon and a few block 'buildings': cheap to compress, reads as a photo."""
    local = random.Random(seed)
    top, bottom, ground = palette
    horizon = int(height * local.uniform(0.55, 0.7))
    blocks = []
    x = 0
    while x < width:
        w = local.randint(width // 10, width // 4)
        h = local.randint(height // 8, height // 2)
        shade = local.uniform(0.25, 0.55)
        blocks.append((x, x + w, horizon - h, mix(top, (20, 20, 30), shade)))
        x += w + local.randint(0, width // 12)
    def pixel(px, py):
        if py >= horizon:
            return mix(ground, bottom, (py - horizon) / max(1, height - horizon) * 0.5)
        for left, right, roof, colour in blocks:
            if left <= px < right and py >= roof:
                window = (px - left) % 12 < 5 and (py - roof) % 14 < 6 and py < horizon - 4
                return (250, 230, 160) if window else colour
        return mix(top, bottom, py / horizon)
    return pixel

def launch_picture(width, height):
    blue, light = (16, 84, 168), (90, 160, 230)
    def pixel(px, py):
        band = height * 0.42 < py < height * 0.52
        if band and width * 0.15 < px < width * 0.85:
            return (255, 255, 255)
        return mix(blue, light, py / height)
    return pixel

def make_pictures():
    os.makedirs(IMG, exist_ok=True)
    names = {"thumb": [], "big": [], "set": []}
    for i in range(10):
        name = "thumb%02d.png" % (i + 1)
        png(os.path.join(IMG, name), 160, 120, scene(160, 120, PALETTES[i % 6], i))
        names["thumb"].append(name)
    for i in range(4):
        name = "big%02d.png" % (i + 1)
        png(os.path.join(IMG, name), 480, 240, scene(480, 240, PALETTES[(i + 2) % 6], 100 + i))
        names["big"].append(name)
    for i in range(12):
        name = "set%02d.png" % (i + 1)
        png(os.path.join(IMG, name), 240, 180, scene(240, 180, PALETTES[(i + 4) % 6], 200 + i))
        names["set"].append(name)
    png(os.path.join(IMG, "loadingPic.png"), 320, 568, launch_picture(320, 568))
    return names

# ---------------------------------------------------------------- news

DEPTS = ["计算机学院", "物理学院", "化学学院", "生命科学学院", "经济学院", "法学院", "外国语学院",
         "数学科学学院", "材料学院", "医学院", "建筑学院", "新闻传播学院", "艺术学院", "机械工程学院",
         "环境学院", "历史学院"]
TOPICS = ["本科教学", "研究生培养", "科研创新", "学科建设", "人才引进", "安全稳定", "招生就业",
          "国际合作", "校园文化建设", "后勤保障", "智慧校园"]
PARTNERS = ["滨海市人民政府", "江城高新区管委会", "远航科技集团", "南岭生物研究院", "海川市教育局",
            "东岳新材料公司"]
AWARDS = ["省科学技术奖", "省高等教育教学成果奖", "国家自然科学基金资助", "省哲学社会科学优秀成果奖"]
PAPERS = ["《滨海日报》", "《教育时报》", "《科技周刊》", "《江城晚报》", "滨海电视台", "教育在线"]
EVENTS = ["学术年会", "国际学术研讨会", "青年教师教学竞赛", "创新创业大赛", "冬季运动会", "校园开放日",
          "新年音乐会", "社团文化节", "读书分享会", "志愿服务月", "毕业生招聘会", "科普进社区活动"]
SEASONS = ["冬日", "初雪后", "清晨", "夜色中", "新年前夕的", "期末周的"]
PLACES = ["图书馆", "主楼", "南湖", "银杏大道", "体育馆", "老校门", "实验楼", "樱花园"]
WORKS = ["《山海之间》", "《远方的灯》", "《青春纪事》", "《听见》", "《归途》", "《星河》", "《晨光》"]

TEMPLATES = [
    # 要闻
    ["学校召开{year}年{topic}工作会议", "校领导赴{dept}调研{topic}工作", "{dept}获批国家重点研发计划项目",
     "我校{n}项成果获{award}", "学校与{partner}签署战略合作协议", "{dept}举办{event}",
     "学校部署{topic}重点任务", "我校在{topic}评估中取得优异成绩", "学校举行{year}年{topic}推进会"],
    # 综合
    ["{place}延长期末开放时间", "{dept}开展学生志愿服务活动", "第{n}届{event}圆满落幕",
     "学校开展冬季消防安全演练", "{dept}举行师生座谈会", "校园一卡通系统完成升级",
     "{place}周边道路改造完工", "学校举办{event}", "{dept}学生在全国竞赛中获一等奖"],
    # 媒体
    ["{paper}报道我校{topic}新进展", "{paper}关注{dept}{event}", "{paper}：我校{topic}迈出新步伐",
     "{paper}专访我校{dept}青年学者", "{paper}聚焦我校{topic}改革"],
    # 图片
    ["图说：{season}{place}", "组图：{event}精彩瞬间", "镜头里的{place}", "组图：{dept}{event}掠影",
     "图说：{season}校园"],
    # 校报
    ["校报第{n}期：{topic}专题", "校报特稿：{dept}的{topic}故事", "校报评论：谈{topic}",
     "校报人物：扎根{topic}的{dept}教师", "校报副刊：{season}{place}"],
    # 艺文
    ["{dept}学生话剧{work}首演", "“{season}校园”师生书画展开幕", "新年音乐会在{place}上演",
     "诗歌朗诵会{work}举行", "{dept}举办摄影作品展", "原创歌曲{work}发布"],
    # 视频
    ["视频：{event}", "微视频{work}上线", "视频：{season}{place}", "视频：走进{dept}",
     "视频：{year}年{topic}回顾"],
]

CATEGORIES = [
    ("校园要闻", {"0": 6, "1": 3, "3": 1}),
    ("综合新闻", {"0": 5, "1": 5}),
    ("媒体看校园", {"0": 3, "1": 7}),
    ("图片新闻", {"0": 2, "3": 8}),
    ("校报", {"0": 3, "1": 7}),
    ("艺文", {"0": 5, "1": 3, "3": 2}),
    ("视频", {"0": 9, "1": 1}),
]

SENTENCES = [
    "会议总结了过去一年的工作成效，分析了当前面临的形势与任务。",
    "与会人员围绕进一步提升质量展开深入讨论，提出了多项具体建议。",
    "活动吸引了来自各学院的数百名师生参加，现场气氛热烈。",
    "相关负责人表示，将以此为契机，持续完善工作机制。",
    "此次成果的取得，标志着学校在该领域的研究迈上新台阶。",
    "据介绍，项目团队历时三年，完成了多轮实验与论证。",
    "师生们纷纷表示，这次活动开阔了视野，收获颇丰。",
    "学校将继续加大投入，为师生创造更好的学习和工作条件。",
    "下一步，学院将加强与兄弟单位的交流合作，推动成果转化。",
    "现场还设置了互动环节，不少同学踊跃提问。",
    "专家组对相关工作给予了充分肯定，并提出了改进意见。",
    "据悉，这是该活动连续第五年在我校举办。",
]

CAPTIONS = ["清晨的{place}", "{place}前的合影", "活动现场", "同学们在{place}", "{season}的校园一角",
            "嘉宾致辞", "精彩的演出", "获奖者合影", "{place}远眺"]


def fill(text):
    return text.format(year=rng.choice([2025, 2026]), topic=rng.choice(TOPICS), dept=rng.choice(DEPTS),
                       n=rng.randint(2, 36), award=rng.choice(AWARDS), partner=rng.choice(PARTNERS),
                       event=rng.choice(EVENTS), place=rng.choice(PLACES), paper=rng.choice(PAPERS),
                       season=rng.choice(SEASONS), work=rng.choice(WORKS))


def weighted_kind(weights):
    kinds = list(weights)
    return rng.choices(kinds, [weights[k] for k in kinds])[0]


def make_items(index, weights, pictures, next_id, start):
    items = []
    titles = set()
    when = start
    while len(items) < 40:
        title = fill(rng.choice(TEMPLATES[index]))
        if title in titles:
            continue
        titles.add(title)
        kind = weighted_kind(weights)
        if not items and index in (0, 3, 6):
            kind = "2"
        summary = "".join(rng.sample(SENTENCES, 2))
        item = {"id": str(next_id + len(items)), "type": kind, "title": title, "in_time": when.strftime("%Y-%m-%d %H:%M:%S"),
                "body": rng.sample(SENTENCES, rng.randint(3, 6))}
        if kind == "3":
            item["img"] = "|".join(rng.sample(pictures["set"], 6))
            item["article"] = "|".join(fill(c) for c in rng.sample(CAPTIONS, 3))
            item["img_big"] = "null"
        else:
            item["article"] = summary
            item["img"] = "" if kind == "1" else rng.choice(pictures["thumb"])
            item["img_big"] = rng.choice(pictures["big"]) if kind == "2" else rng.choice(["", "null", ""])
        items.append(item)
        when -= datetime.timedelta(hours=rng.randint(3, 30), minutes=rng.choice([0, 10, 15, 20, 30, 45]))
    return items


def main():
    pictures = make_pictures()
    start = datetime.datetime(2026, 12, 18, 9, 30, 0)
    categories = []
    for index, (name, weights) in enumerate(CATEGORIES):
        categories.append({"name": name, "column_id": str(index + 1),
                           "items": make_items(index, weights, pictures, 1000 * (index + 1) + 1, start)})
    with open(os.path.join(HERE, "news.json"), "w", encoding="utf-8") as out:
        json.dump({"categories": categories}, out, ensure_ascii=False, indent=1)
        out.write("\n")


if __name__ == "__main__":
    main()
