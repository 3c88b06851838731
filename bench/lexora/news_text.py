#!/usr/bin/python3
"""Writes news-like Chinese text in UTF-8, about as many bytes as asked for.

The sentences are the repository's own (bench/segmentation/raw.txt, samples/tea.txt,
samples/water.htm) and the ones below, drawn into paragraphs of three to eight
sentences in a seeded random order, with their ASCII numbers redrawn, so that the
text varies over its whole length and is the same on every run with one seed.

Most of its short pieces (the stretches between marks) occur more than once, and the
analyzer remembers the pieces it has analysed. With --distinct every piece is closed by a
number of its own, so that no piece recurs, as in most real text: quote both.

  bench/lexora/news_text.py OUT [--megabytes 2] [--seed 17] [--distinct]
"""
import argparse
import html
import os
import random
import re

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

OWN_SENTENCES = """
本报讯，昨天上午，市交通委员会召开会议，研究部署今年冬季道路安全工作。
据统计，今年前三个季度全市完成固定资产投资2350亿元，同比增长8.6%。
气象台预计，受冷空气影响，本周末全省大部分地区将出现降温和大风天气。
该公司负责人表示，新工厂投产后每年可生产电动汽车15万辆。
教育部门要求各地中小学减轻学生课业负担，保证每天一小时体育锻炼。
专家指出，农村养老服务仍然是社会保障体系中的薄弱环节。
当天下午，数百名志愿者来到河边清理垃圾，共收集塑料瓶三千多个。
统计数据显示，去年全国快递业务量超过1200亿件，平均每人每年收到80多个包裹。
新建成的地铁四号线全长32公里，设有车站24座，预计年底开通运营。
医院方面介绍，受伤的两名工人已经脱离生命危险，目前正在接受治疗。
记者在现场看到，工人们正在加紧铺设管道，争取在雨季到来之前完工。
该项目总投资约46亿元，建成后将为周边五万多户居民提供清洁的天然气。
村里的年轻人大多外出打工，留在家里的主要是老人和孩子。
省农业农村厅发布消息，今年全省粮食总产量预计达到650亿斤，再创历史新高。
这次展览吸引了来自二十多个国家和地区的八百多家企业参展。
市场监管部门对节日期间的食品安全进行了专项检查，查处违法案件37起。
小王大学毕业后回到家乡，利用网络平台销售当地的土特产，月收入超过一万元。
有关负责人强调，要把群众满意不满意作为衡量工作的重要标准。
受国际油价上涨影响，国内汽油和柴油价格从明天零时起每吨分别上调150元和145元。
这所学校的图书馆藏书超过40万册，每天晚上开放到十点。
研究团队用了整整三年时间，走访了全国一百多个县，收集了大量第一手资料。
比赛进入最后五分钟，主队连续得分，最终以98比95赢得了胜利。
中央银行宣布下调存款准备金率0.5个百分点，释放长期资金约一万亿元。
今年春节假期，全国旅游接待总人数达到4.7亿人次，旅游收入超过5000亿元。
消防部门提醒，冬季使用取暖设备要注意通风，防止一氧化碳中毒。
""".split()


def source_sentences():
    """Every sentence of the sources, in order."""
    lines = []
    with open(os.path.join(ROOT, "bench", "segmentation", "raw.txt"), encoding="utf-8") as f:
        lines += f.read().splitlines()
    with open(os.path.join(ROOT, "samples", "tea.txt"), encoding="utf-8") as f:
        lines += f.read().splitlines()
    with open(os.path.join(ROOT, "samples", "water.htm"), encoding="gbk") as f:
        lines += html.unescape(re.sub(r"<[^>]*>", "", f.read())).splitlines()
    lines += OWN_SENTENCES
    sentences = []
    for line in lines:
        line = line.strip().strip("\u3000")
        # Cut after each sentence end, keeping the mark.
        sentences += [s for s in re.findall(r"[^。！？]*[。！？]?", line) if s.strip()]
    return sentences


def redraw_numbers(text, rng):
    """The text with each run of ASCII digits drawn anew (no more digits than it had)."""
    return re.sub(r"\d+", lambda m: str(rng.randint(1, 10 ** len(m.group()))), text)


def paragraphs_text(target_bytes, make_paragraph):
    """Paragraphs from make_paragraph(), one a line, until about target_bytes bytes (UTF-8)."""
    paragraphs = []
    total = 0
    while total < target_bytes:
        paragraph = make_paragraph()
        paragraphs.append(paragraph)
        total += len(paragraph.encode("utf-8")) + 1
    return "\n".join(paragraphs) + "\n"


def news_text(target_bytes, seed=17):
    """About target_bytes bytes (UTF-8) of paragraphs, one a line."""
    rng = random.Random(seed)
    sentences = source_sentences()

    def paragraph():
        picked = [rng.choice(sentences) for _ in range(rng.randint(3, 8))]
        return "\u3000\u3000" + "".join(redraw_numbers(s, rng) for s in picked)

    return paragraphs_text(target_bytes, paragraph)


PIECE_MARKS = "，。！？；：、\n"


def distinct_pieces(text):
    """The text with a number of its own (1, 2, 3, ...) closing every piece between marks."""
    count = 0

    def numbered(match):
        nonlocal count
        count += 1
        return match.group() + str(count)

    return re.sub("[^" + PIECE_MARKS + "]+", numbered, text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("--megabytes", type=float, default=2.0)
    parser.add_argument("--seed", type=int, default=17)
    parser.add_argument("--distinct", action="store_true", help="no piece occurs twice")
    opts = parser.parse_args()
    text = news_text(int(opts.megabytes * 1e6), opts.seed)
    if opts.distinct:
        # Numbers lengthen the text: cut the source so that the result is about as long.
        text = distinct_pieces(text[: len(text) * 12 // 13])
    with open(opts.out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
